#include "SetHeaderP.h"

#include "DialogFit.h"

#include "IniFile.h"
#include "MessageBoxes.h"
#include "SnapPointer.h"
#include "UserError.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace lorvane {

namespace {

// QT_TRANSLATE_NOOP only marks the texts and returns them unchanged; the constructor's tr()
// translates them, which works because the context named here is that of the class.
const char *CaptionOf(TStyledLine line) {
  switch (line) {
  case slTitle:
    return QT_TRANSLATE_NOOP("lorvane::TSetHeader", "オプション - タイトル");
  case slComment:
    return QT_TRANSLATE_NOOP("lorvane::TSetHeader", "オプション - コメント");
  case slInfo:
    return QT_TRANSLATE_NOOP("lorvane::TSetHeader", "オプション - 画像情報");
  case slMaintainer:
    return QT_TRANSLATE_NOOP("lorvane::TSetHeader", "オプション - 作成者情報");
  }
  return "";
}

// Returns a reference into s, so the caller can assign through it. This and SuffixField have to
// map a line alike, since the opening and closing tags are stored as a pair.
std::string &PrefixField(TAlbumSettings &s, TStyledLine line) {
  switch (line) {
  case slTitle:
    return s.TitlePrefix;
  case slComment:
    return s.CommentPrefix;
  case slInfo:
    return s.InfoPrefix;
  case slMaintainer:
    break;
  }
  return s.MaintainerPrefix;
}

std::string &SuffixField(TAlbumSettings &s, TStyledLine line) {
  switch (line) {
  case slTitle:
    return s.TitleSuffix;
  case slComment:
    return s.CommentSuffix;
  case slInfo:
    return s.InfoSuffix;
  case slMaintainer:
    break;
  }
  return s.MaintainerSuffix;
}

void MakeBold(QLabel *label) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
}

} // namespace

// Everything beyond the text is reckoned as eight font heights, so it grows with the font: a
// height of 16 adds 128 pixels.
int CaptionRoom(const QFontMetrics &titleFont, const QString &caption) {
  // The window menu icon, the close box and the frame's own margins.
  return titleFont.horizontalAdvance(caption) + 8 * titleFont.height();
}

// Used when the INI file has no size. Heading levels are largest at 1, so the title starts as the
// largest heading; for the other lines a higher number is larger, and 3 lies in the middle range.
int DefaultStyleSize(TStyledLine line) { return line == slTitle ? 1 : 3; }

// For an underlined title of size 2 the prefix opens CENTER, H2 and U, and the suffix closes them,
// with a horizontal rule before the end of CENTER. For another line of size 3 the prefix starts
// with "SIZE=3>", the end of a tag whose beginning must already stand before it.
TStyleMarkup BuildStyleMarkup(TStyledLine line, bool italic, bool typeWriter, bool underline, int size) {
  std::string opening, closing;
  if (italic) opening += "<I>", closing += "</I>";
  if (typeWriter) opening += "<TT>", closing += "</TT>";
  if (underline) opening += "<U>", closing += "</U>";
  const std::string n = std::to_string(size);
  if (line == slTitle) return {"<CENTER><H" + n + ">" + opening, closing + "</H" + n + "><HR></CENTER>"};
  return {"SIZE=" + n + ">" + opening, closing};
}

TSetHeader::TSetHeader(QWidget *parent, TStyledLine line, std::string iniPath, TAlbumSettings &settings,
                       std::string folderBaseName)
    : QDialog(parent), HeaderLine(line), FIniPath(std::move(iniPath)), FSettings(settings),
      FFolderBaseName(std::move(folderBaseName)) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  // Has to come before CreateControls, which measures windowTitle() to make the dialog wide
  // enough.
  setWindowTitle(tr(CaptionOf(line)));
  CreateControls();
  // Shows and hides switches, and hidden ones take no room in the layout, so this has to come
  // before sizeHint() is read.
  PrepareForLine();
  FormShow();
  // As large as its content, and no larger than the screen it opens on.
  setFixedSize(sizeHint());
  KeepOnScreen(*this);
}

void TSetHeader::CreateControls() {
  auto named = [this](auto *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  cbItalic = named(new QCheckBox(tr("イタリック（斜体）"), this), "cbItalic");
  cbTypeWriter = named(new QCheckBox(tr("タイプライター（等幅）"), this), "cbTypeWriter");
  cbUnderline = named(new QCheckBox(tr("アンダーライン（下線）"), this), "cbUnderline");
  cbFolder2Title = named(new QCheckBox(tr("フォルダ名をタイトルにする"), this), "cbFolder2Title");
  cbSizeType = named(new QCheckBox(tr("ファイルサイズは KB で表示"), this), "cbSizeType");
  cbSizeType->setToolTip(tr("チェックを外すと Bytes で表示"));
  cbSizeType->setVisible(false);
  Label1 = named(new QLabel(tr("フォントサイズ："), this), "Label1");
  lblFontSize = named(new QLabel(QStringLiteral("1"), this), "lblFontSize");
  TrackBar = named(new QSlider(Qt::Horizontal, this), "TrackBar");
  TrackBar->setRange(1, 6);
  TrackBar->setSingleStep(1);
  TrackBar->setPageStep(1);
  TrackBar->setTickInterval(1);
  TrackBar->setTickPosition(QSlider::TicksBelow);
  TrackBar->setValue(1);
  TrackBar->setAccessibleName(tr("フォントサイズ"));
  lblMax = named(new QLabel(QStringLiteral("Max"), this), "lblMax");
  lblMin = named(new QLabel(QStringLiteral("Min"), this), "lblMin");
  btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
  btnCancel = named(new QPushButton(tr("キャンセル"), this), "btnCancel");
  btnOK->setDefault(true);

  auto *styles = new QVBoxLayout;
  styles->addWidget(cbItalic);
  styles->addWidget(cbTypeWriter);
  styles->addWidget(cbUnderline);
  // The KB switch takes the folder switch's place for the information line.
  styles->addWidget(cbFolder2Title);
  styles->addWidget(cbSizeType);

  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(Label1);
  sizeRow->addWidget(lblFontSize);
  sizeRow->addStretch();
  auto *trackRow = new QHBoxLayout;
  trackRow->addWidget(lblMax);
  trackRow->addWidget(TrackBar, 1);
  trackRow->addWidget(lblMin);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  // Everything but OK and Cancel scrolls where the screen is lower than the dialog.
  auto *body = new QWidget(this);
  auto *fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addLayout(styles);
  fields->addSpacing(6);
  fields->addLayout(sizeRow);
  fields->addLayout(trackRow);
  auto *root = new QVBoxLayout(this);
  root->addWidget(ScrolledBody(body, this), 1);
  root->addSpacing(6);
  root->addLayout(buttons);
  // The fixed size follows the layout: a strut as wide as the caption in the title bar's
  // bold face, with room for the close box, keeps the caption whole.
  QFont titleFont = font();
  titleFont.setBold(true);
  root->addItem(new QSpacerItem(CaptionRoom(QFontMetrics(titleFont), windowTitle()), 0, QSizePolicy::Fixed,
                                QSizePolicy::Fixed));

  connect(TrackBar, &QSlider::valueChanged, this, &TSetHeader::TrackBarChange);
  connect(btnOK, &QPushButton::clicked, this, &TSetHeader::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  btnOK->setFocus();
}

// The left end of the slider is 1 for every line, but only for the title is that the largest size.
// Elsewhere the two labels swap texts, so lblMax then reads "Min"; it is still the label on the
// left.
void TSetHeader::PrepareForLine() {
  // The bold "Max" marks the end that gives the largest text: heading 1 for the title,
  // font size 6 for the others.
  if (HeaderLine == slTitle) {
    MakeBold(lblMax);
  } else {
    lblMax->setText(QStringLiteral("Min"));
    lblMin->setText(QStringLiteral("Max"));
    MakeBold(lblMin);
  }
  if (HeaderLine == slComment || HeaderLine == slMaintainer) cbFolder2Title->setEnabled(false);
  if (HeaderLine == slInfo) {
    cbFolder2Title->setVisible(false);
    cbSizeType->setVisible(true);
  }
}

void TSetHeader::FormShow() {
  const TIniFile ini(FIniPath);
  const std::string section = StyleSection(HeaderLine);
  cbItalic->setChecked(ini.ReadInteger(section, "Italic", 0) == 1);
  cbTypeWriter->setChecked(ini.ReadInteger(section, "Type", 0) == 1);
  cbUnderline->setChecked(ini.ReadInteger(section, "Under", 0) == 1);
  int size = ini.ReadInteger(section, "Size", -1);
  // -1 stands for a missing entry and gives the line's default. Any other number is brought into
  // the slider's range: 0 becomes 1 and 9 becomes 6.
  if (size == -1) size = DefaultStyleSize(HeaderLine);
  TrackBar->setValue(std::clamp(size, 1, 6));
  TrackBarChange(TrackBar->value());
  if (HeaderLine == slTitle) cbFolder2Title->setChecked(ini.ReadInteger("Make", "F2T", 0) == 1);
  // A missing entry means KB: the default is 1 and only 0 clears the tick, while the other
  // switches need exactly 1 to be set.
  if (HeaderLine == slInfo) cbSizeType->setChecked(ini.ReadInteger("FontInfo", "SizeType", 1) != 0);
}

// The label is more than display: btnOKClick reads the size back from it, so it has to hold a bare
// number.
void TSetHeader::TrackBarChange(int position) { lblFontSize->setText(QString::number(position)); }

void TSetHeader::btnOKClick() {
  TTextStyle style;
  style.Italic = cbItalic->isChecked();
  style.TypeWriter = cbTypeWriter->isChecked();
  style.Underline = cbUnderline->isChecked();
  style.Size = lblFontSize->text().toInt();
  style.FolderToTitle = cbFolder2Title->isChecked();
  style.SizeInKB = cbSizeType->isChecked();
  const TStyleMarkup markup =
      BuildStyleMarkup(HeaderLine, style.Italic, style.TypeWriter, style.Underline, style.Size);
  style.Prefix = markup.Prefix;
  style.Suffix = markup.Suffix;

  PrefixField(FSettings, HeaderLine) = markup.Prefix;
  SuffixField(FSettings, HeaderLine) = markup.Suffix;
  // With the tick on, the folder's name replaces Title at once; with it off, Title stays as it is.
  // The other lines leave both fields alone.
  if (HeaderLine == slTitle) {
    FSettings.FolderToTitle = style.FolderToTitle;
    if (style.FolderToTitle) FSettings.Title = FFolderBaseName;
  }
  if (HeaderLine == slInfo) FSettings.SizeInKB = style.SizeInKB;

  try {
    WriteTextStyle(FIniPath, HeaderLine, style);
  } catch (const EUserError &e) {
    // The dialog stays open so the user can try again or cancel.
    ShowErrorBox(this, QString::fromStdString(e.what()));
    return;
  }
  accept();
}

// Placed at the first show only, so a dialog shown again stays where the user has moved it.
void TSetHeader::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShownOnce) return;
  FShownOnce = true;
  PlaceOptionDialog(this, btnOK, FSettings.SnapToDefault);
}

} // namespace lorvane
