#include "HtmlColorPage.h"

#include "FolderBrowser.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "UserError.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lorvane {

namespace {

// Colour values hold red in the low byte; the top byte plays no part.
QColor ToQColor(int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The inverse of ToQColor; alpha is dropped and the top byte stays 0. Red 255, green 128, blue 0
// gives 255 + 128 * 256 = 33023, or 0x0080FF.
int32_t ToValue(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The Window role is painted for a child widget only if autoFillBackground is on, so a widget
// passed here needs that set when it is created.
void SetBackground(QWidget *w, const QColor &c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

// WindowText is the palette role a QLabel draws its text with.
void SetTextColor(QLabel *label, const QColor &c) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, c);
  label->setPalette(p);
}

template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

} // namespace

// The three Create calls come first: the widget pointers have no initial values, and both the
// layout and ShowColor below use them.
THtmlColorPage::THtmlColorPage(QWidget *parent) : QWidget(parent) {
  CreateColorGroup();
  CreateSample();
  CreateOutputGroup();

  // The output group takes the page's whole width, so its folder field shows whole paths;
  // the sample sits under it.
  auto *root = new QVBoxLayout(this);
  root->addWidget(gbColor);
  root->addWidget(gbOutput);
  root->addWidget(plSample, 0, Qt::AlignRight);
  root->addStretch();

  for (int i = 0; i < 7; ++i)
    ShowColor(static_cast<TColorSlot>(i));
  // Matches rbDef, which CreateOutputGroup checks: the folder is not the user's to choose yet.
  EnableOutputFolder(false);
}

void THtmlColorPage::CreateColorGroup() {
  gbColor = Named(new QGroupBox(tr("色指定"), this), "gbColor");
  struct TRow {
    const char *Caption;
    const char *ChooseName; // the "..." button's accessible name
    QFrame **Swatch;
    QPushButton **Button;
    QLabel **Hex;
    const char *SwatchName;
    const char *ButtonName;
    const char *HexName;
  };
  const TRow rows[7] = {
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "HTML背景色："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "HTML背景色を選択"), &spBkColor, &btnBkColor, &stBkColor,
       "spBkColor", "btnBkColor", "stBkColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "タイトル："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "タイトルの色を選択"), &spTextColor, &btnTextColor,
       &stTextColor, "spTextColor", "btnTextColor", "stTextColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "コメント："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "コメントの色を選択"), &spCommentColor, &btnCommentColor,
       &stCommentColor, "spCommentColor", "btnCommentColor", "stCommentColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "表の枠線："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "表の枠線の色を選択"), &spTableColor, &btnTableColor,
       &stTableColor, "spTableColor", "btnTableColor", "stTableColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "表の背景色："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "表の背景色を選択"), &spTableBkColor, &btnTableBkColor,
       &stTableBkColor, "spTableBkColor", "btnTableBkColor", "stTableBkColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "画像情報："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "画像情報の色を選択"), &spInfoColor, &btnInfoColor,
       &stInfoColor, "spInfoColor", "btnInfoColor", "stInfoColor"},
      {QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "作成者情報："),
       QT_TRANSLATE_NOOP("lorvane::THtmlColorPage", "作成者情報の色を選択"), &spPersonColor, &btnPersonColor,
       &stPersonColor, "spPersonColor", "btnPersonColor", "stPersonColor"},
  };
  auto *grid = new QGridLayout(gbColor);
  grid->setVerticalSpacing(3);
  QWidget *previous = nullptr;
  for (int i = 0; i < 7; ++i) {
    const TRow &r = rows[i];
    auto *swatch = Named(new QFrame(gbColor), r.SwatchName);
    swatch->setFixedSize(50, 20);
    swatch->setFrameShape(QFrame::Box);
    swatch->setFrameShadow(QFrame::Plain);
    swatch->setAutoFillBackground(true);
    auto *button = Named(new QPushButton(QStringLiteral("..."), gbColor), r.ButtonName);
    button->setFixedSize(20, 20);
    button->setAccessibleName(tr(r.ChooseName));
    button->setAccessibleDescription(tr("色の選択"));
    auto *hex = Named(new QLabel(QStringLiteral("-"), gbColor), r.HexName);
    hex->setMinimumWidth(56);
    *r.Swatch = swatch;
    *r.Button = button;
    *r.Hex = hex;
    FSwatches[i] = swatch;
    FHexLabels[i] = hex;
    grid->addWidget(new QLabel(tr(r.Caption), gbColor), i, 0, Qt::AlignRight);
    grid->addWidget(swatch, i, 1);
    grid->addWidget(button, i, 2);
    grid->addWidget(new QLabel(tr("16進数："), gbColor), i, 3);
    grid->addWidget(hex, i, 4);
    const auto slot = static_cast<TColorSlot>(i);
    connect(button, &QPushButton::clicked, this, [this, slot] { PickColor(slot); });
    if (previous) setTabOrder(previous, button);
    previous = button;
  }
  btnSample = Named(new QPushButton(tr("表示(&W)"), gbColor), "btnSample");
  btnSample->setToolTip(tr("現在の色をビューで表示"));
  setTabOrder(previous, btnSample);
  auto *sampleRow = new QHBoxLayout;
  sampleRow->addStretch();
  sampleRow->addWidget(new QLabel(tr("指定色表示："), gbColor));
  sampleRow->addWidget(btnSample);
  grid->addLayout(sampleRow, 7, 0, 1, 5);
  grid->setColumnStretch(5, 1);
  connect(btnSample, &QPushButton::clicked, this, &THtmlColorPage::btnSampleClick);
}

// A miniature of the page in a frame of fixed size. Apart from the white cells it keeps its
// default colours until btnSampleClick; neither LoadFrom nor PickColor repaints it.
void THtmlColorPage::CreateSample() {
  plSample = Named(new QFrame(this), "plSample");
  plSample->setFixedSize(185, 111);
  plSample->setFrameShape(QFrame::Box);
  plSample->setFrameShadow(QFrame::Plain);
  plSample->setLineWidth(1);
  plSample->setAutoFillBackground(true);
  // The four lines of the page, named as the basic settings page names them.
  lbSample1 = Named(new QLabel(tr("タイトル"), plSample), "lbSample1");
  lbSample2 = Named(new QLabel(tr("コメント"), plSample), "lbSample2");
  lbSample3 = Named(new QLabel(tr("画像情報"), plSample), "lbSample3");
  lbSample4 = Named(new QLabel(tr("作成者情報"), plSample), "lbSample4");
  plTableColor = Named(new QFrame(plSample), "plTableColor");
  // Just large enough for two cells of 18 with 2 pixels around and between them: 2 + 18 + 2 + 18 +
  // 2 = 42 wide, 2 + 18 + 2 = 22 high. The table's border colour shows in those gaps.
  plTableColor->setFixedSize(42, 22);
  plTableColor->setAutoFillBackground(true);
  plTable1 = Named(new QFrame(plTableColor), "plTable1");
  plTable2 = Named(new QFrame(plTableColor), "plTable2");
  // Two cells, two pixels in from the frame's edges.
  plTable1->setGeometry(2, 2, 18, 18);
  plTable2->setGeometry(22, 2, 18, 18);
  for (QFrame *cell : {plTable1, plTable2}) {
    cell->setFrameShape(QFrame::Box);
    cell->setFrameShadow(QFrame::Plain);
    cell->setAutoFillBackground(true);
    SetBackground(cell, Qt::white);
  }
  auto *layout = new QVBoxLayout(plSample);
  layout->setSpacing(2);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(lbSample1, 0, Qt::AlignHCenter);
  layout->addWidget(lbSample2, 0, Qt::AlignHCenter);
  layout->addWidget(plTableColor, 0, Qt::AlignHCenter);
  layout->addWidget(lbSample3, 0, Qt::AlignHCenter);
  layout->addWidget(lbSample4, 0, Qt::AlignHCenter);
}

void THtmlColorPage::CreateOutputGroup() {
  gbOutput = Named(new QGroupBox(tr("ファイル出力先設定"), this), "gbOutput");
  rbDef = Named(new QRadioButton(tr("元画像があるフォルダに出力"), gbOutput), "rbDef");
  rbCh = Named(new QRadioButton(tr("出力先フォルダを選択"), gbOutput), "rbCh");
  rbDef->setChecked(true);
  auto *group = new QButtonGroup(gbOutput);
  group->addButton(rbDef);
  group->addButton(rbCh);
  etHTMLDir = Named(new QLineEdit(gbOutput), "etHTMLDir");
  // Read only while it follows the source folder; a chosen folder may be typed or pasted.
  etHTMLDir->setReadOnly(true);
  btnChDir = Named(new QPushButton(QStringLiteral("..."), gbOutput), "btnChDir");
  btnChDir->setToolTip(tr("フォルダの選択"));
  btnChDir->setAccessibleName(tr("出力先フォルダの選択"));
  etHTMLDir->setAccessibleName(tr("出力先フォルダ"));
  btnChDir->setFixedSize(20, 20);
  auto *folderRow = new QHBoxLayout;
  folderRow->addWidget(etHTMLDir, 1);
  folderRow->addWidget(btnChDir);
  auto *layout = new QVBoxLayout(gbOutput);
  layout->addWidget(rbDef);
  layout->addWidget(rbCh);
  layout->addLayout(folderRow);
  layout->addStretch();
  connect(rbDef, &QRadioButton::clicked, this, &THtmlColorPage::rbDefClick);
  connect(rbCh, &QRadioButton::clicked, this, &THtmlColorPage::rbChClick);
  connect(btnChDir, &QPushButton::clicked, this, &THtmlColorPage::btnChDirClick);
  connect(etHTMLDir, &QLineEdit::editingFinished, this, &THtmlColorPage::TakeTypedFolder);
}

void THtmlColorPage::LoadFrom(const TAlbumSettings &s) {
  TAlbumSettings copy = s;
  for (int i = 0; i < 7; ++i) {
    const auto slot = static_cast<TColorSlot>(i);
    FColors[i] = ColorField(copy, slot);
    ShowColor(slot);
  }
  FSourceDirectory = QString::fromStdString(s.SourceDirectory);
  if (s.OutputChosen) {
    rbCh->setChecked(true);
    ShowOutputFolder(QString::fromStdString(s.OutputFolder));
  } else {
    rbDef->setChecked(true);
    ShowOutputFolder(FSourceDirectory);
  }
  EnableOutputFolder(s.OutputChosen);
}

// Each colour is copied whole, value and hex text together.
void THtmlColorPage::StoreTo(TAlbumSettings &s) const {
  for (int i = 0; i < 7; ++i)
    ColorField(s, static_cast<TColorSlot>(i)) = FColors[i];
  s.OutputChosen = rbCh->isChecked();
  // With rbDef checked the field merely mirrors the source folder, so s.OutputFolder is left alone
  // and a folder chosen earlier is not overwritten by it.
  if (s.OutputChosen) s.OutputFolder = etHTMLDir->text().toStdString();
}

void THtmlColorPage::SourceDirectoryChanged(const QString &directory) {
  FSourceDirectory = directory;
  if (rbDef->isChecked()) ShowOutputFolder(directory);
}

QString THtmlColorPage::OutputFolder() const { return etHTMLDir->text(); }

// The swatch is drawn from Value and the label from Hex, so whoever changes one must change the
// other before calling this.
void THtmlColorPage::ShowColor(TColorSlot slot) {
  SetBackground(FSwatches[slot], ToQColor(FColors[slot].Value));
  FHexLabels[slot]->setText(QString::fromStdString(FColors[slot].Hex));
}

void THtmlColorPage::PickColor(TColorSlot slot) {
  const std::optional<QColor> chosen = Messages().ChooseColor(this, ToQColor(FColors[slot].Value));
  // Cancelled: the colour, the display and the settings file stay as they were.
  if (!chosen) return;
  TPageColor &color = FColors[slot];
  color.Value = ToValue(*chosen);
  color.Hex = ColorToHex(color.Value);
  ShowColor(slot);
  try {
    WriteColor(FIniPath, slot, color);
  } catch (const EUserError &e) {
    // The colour was changed and shown before the write, so a failed write costs only the copy in
    // the file; the page still uses the new colour and StoreTo passes it on.
    ShowErrorBox(this, QString::fromStdString(e.what()));
  }
}

// Paints the sample from FColors as it is now, unsaved colours included. Both cells take
// csTableBk, while csTable colours the frame behind them.
void THtmlColorPage::btnSampleClick() {
  SetBackground(plSample, ToQColor(FColors[csBack].Value));
  SetTextColor(lbSample1, ToQColor(FColors[csText].Value));
  SetTextColor(lbSample2, ToQColor(FColors[csComment].Value));
  SetBackground(plTableColor, ToQColor(FColors[csTable].Value));
  SetBackground(plTable1, ToQColor(FColors[csTableBk].Value));
  SetBackground(plTable2, ToQColor(FColors[csTableBk].Value));
  SetTextColor(lbSample3, ToQColor(FColors[csInfo].Value));
  SetTextColor(lbSample4, ToQColor(FColors[csPerson].Value));
}

void THtmlColorPage::EnableOutputFolder(bool chosen) {
  btnChDir->setEnabled(chosen);
  etHTMLDir->setEnabled(chosen);
  etHTMLDir->setReadOnly(!chosen);
}

void THtmlColorPage::ShowOutputFolder(const QString &folder) {
  FAccepted = folder;
  etHTMLDir->setText(folder);
}

void THtmlColorPage::rbDefClick() {
  ShowOutputFolder(FSourceDirectory);
  EnableOutputFolder(false);
}

// The text stays as it is: until a folder is picked, OutputFolder still gives the one shown under
// rbDef.
void THtmlColorPage::rbChClick() { EnableOutputFolder(true); }

void THtmlColorPage::btnChDirClick() {
  // The browser opens at the folder the field shows, highlighted: Choose at once keeps it.
  const QString lastAccepted =
      QString::fromStdString(TIniFile(FIniPath).ReadString("SaveFolder", "OpenDir", ""));
  const QString start = ChooserStartFolder(etHTMLDir->text(), lastAccepted, FSourceDirectory);
  const std::optional<QString> picked =
      Messages().ChooseFolder(this, tr("フォルダを選択して下さい。"), start);
  if (!picked) return;
  AcceptFolder(*picked);
}

bool THtmlColorPage::AcceptFolder(const QString &folder) {
  // A drive root (three characters or fewer, counted as characters) is refused.
  if (folder.toUcs4().size() <= 3) {
    ShowCaptioned(this, TMsgKind::Information, tr("確認"),
                  tr("ドライブ直下に出力先を設定することはできません。\r\n"
                     "専用のフォルダ内に設定し直して下さい。"));
    return false;
  }
  ShowOutputFolder(folder);
  try {
    WriteChooserFolder(FIniPath, folder.toStdString());
  } catch (const EUserError &e) {
    ShowErrorBox(this, QString::fromStdString(e.what()));
  }
  return true;
}

bool THtmlColorPage::TakeTypedFolder() {
  if (etHTMLDir->isReadOnly() || etHTMLDir->text() == FAccepted) return true;
  QString typed = etHTMLDir->text().trimmed();
  // A folder copied from a file manager comes as its address.
  if (const QUrl url(typed); url.isLocalFile()) typed = url.toLocalFile();
  // Nothing typed: the run says that no folder is chosen.
  if (typed.isEmpty()) {
    ShowOutputFolder(QString());
    return true;
  }
  const QFileInfo info(typed);
  bool ok = false;
  if (!info.isAbsolute() || !info.isDir()) {
    ShowWarning(this, tr("フォルダ %1 が見つかりません。\r\n既にあるフォルダを指定して下さい。").arg(typed));
  } else {
    // As the browser gives a folder: its clean path, without a closing "/".
    ok = AcceptFolder(QDir::cleanPath(info.absoluteFilePath()));
  }
  if (!ok) {
    etHTMLDir->setText(FAccepted);
    etHTMLDir->setFocus();
  }
  return ok;
}

} // namespace lorvane
