#include "SetHTMLP.h"

#include "DialogFit.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "OutputLayout.h"
#include "PageStyleBox.h"
#include "PageStyles.h"
#include "SnapPointer.h"
#include "SpinEdit.h"
#include "UserError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace lorvane {

namespace {
template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
} // namespace

// settings is kept by reference and written by btnOKClick, so it must outlive the dialog.
// CreateControls has to run before FillFromSettings, which writes into the controls, and the size
// is taken last.
TSetHTML::TSetHTML(QWidget *parent, std::string iniPath, TAlbumSettings &settings, bool localTarget,
                   std::string folderBaseName)
    : QDialog(parent), FIniPath(std::move(iniPath)), FSettings(settings),
      FFolderBaseName(QString::fromStdString(folderBaseName)) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(tr("オプション - HTMLファイル"));
  CreateControls();
  FillFromSettings(localTarget);
  // As large as its content, and no larger than the screen it opens on.
  setFixedSize(sizeHint());
  KeepOnScreen(*this);
}

void TSetHTML::CreateControls() {
  const QString fromFolder = tr("元画像があるフォルダ名を使用");
  etHTMLName = Named(new QLineEdit(this), "etHTMLName");
  etHTMLExt = Named(new QLineEdit(this), "etHTMLExt");
  etHTMLExt->setMaximumWidth(48);
  cbFolder2Name = Named(new QCheckBox(fromFolder, this), "cbFolder2Name");
  etThumbnailName = Named(new QLineEdit(this), "etThumbnailName");
  cbThumbnailName = Named(new QCheckBox(fromFolder, this), "cbThumbnailName");
  lblOriginal = Named(new QLabel(tr("元画像コピーフォルダ名："), this), "lblOriginal");
  etOriginalName = Named(new QLineEdit(this), "etOriginalName");
  cbOriginalName = Named(new QCheckBox(fromFolder, this), "cbOriginalName");
  cbTarget = Named(new QCheckBox(tr("リンク先の画像を別ウィンドウで開く"), this), "cbTarget");
  cbBkImage = Named(new QCheckBox(tr("ファイルの背景にイメージを付ける"), this), "cbBkImage");
  cbBkTable = Named(new QCheckBox(tr("表の背景にもイメージを付ける"), this), "cbBkTable");
  etBkImage = Named(new QLineEdit(this), "etBkImage");
  btnBkImage = Named(new QPushButton(QStringLiteral("?"), this), "btnBkImage");
  btnBkImage->setToolTip(tr("ヒント"));
  btnBkImage->setFixedWidth(24);
  btnBkImage->setAutoDefault(false);
  cbBrowse = Named(new QCheckBox(tr("ファイル作成後にブラウザで開く"), this), "cbBrowse");
  cbCopy = Named(new QCheckBox(tr("ファイル作成時，元画像をコピーする"), this), "cbCopy");
  // The fields stand beside their labels, and the three check boxes share one caption: each
  // says for a screen reader what it is for.
  etHTMLName->setAccessibleName(tr("HTMLファイル名"));
  etHTMLExt->setAccessibleName(tr("HTMLファイルの拡張子"));
  etThumbnailName->setAccessibleName(tr("サムネイル出力フォルダ名"));
  etOriginalName->setAccessibleName(tr("元画像コピーフォルダ名"));
  etBkImage->setAccessibleName(tr("背景イメージ名"));
  cbFolder2Name->setAccessibleName(tr("HTMLファイル名に元画像があるフォルダ名を使用"));
  cbThumbnailName->setAccessibleName(tr("サムネイル出力フォルダ名に元画像があるフォルダ名を使用"));
  cbOriginalName->setAccessibleName(tr("元画像コピーフォルダ名に元画像があるフォルダ名を使用"));
  btnBkImage->setAccessibleName(tr("背景イメージの指定方法"));
  btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
  btnCancel = Named(new QPushButton(tr("キャンセル"), this), "btnCancel");
  btnOK->setDefault(true);
  btnCancel->setAutoDefault(false);

  auto *names = new QGridLayout;
  names->setColumnStretch(1, 1);
  auto *htmlName = new QHBoxLayout;
  htmlName->addWidget(etHTMLName, 1);
  htmlName->addWidget(new QLabel(tr("．"), this));
  htmlName->addWidget(etHTMLExt);
  names->addWidget(new QLabel(tr("HTMLファイル名："), this), 0, 0);
  names->addLayout(htmlName, 0, 1);
  names->addWidget(cbFolder2Name, 1, 1);
  names->addWidget(new QLabel(tr("サムネイル出力フォルダ名："), this), 2, 0);
  names->addWidget(etThumbnailName, 2, 1);
  names->addWidget(cbThumbnailName, 3, 1);
  names->addWidget(lblOriginal, 4, 0);
  names->addWidget(etOriginalName, 4, 1);
  names->addWidget(cbOriginalName, 5, 1);

  auto *rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  auto *bkTable = new QHBoxLayout;
  bkTable->addSpacing(20);
  bkTable->addWidget(cbBkTable);
  auto *bkImage = new QHBoxLayout;
  bkImage->addSpacing(20);
  bkImage->addWidget(new QLabel(tr("イメージ名："), this));
  bkImage->addWidget(etBkImage, 1);
  bkImage->addWidget(btnBkImage);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  // Everything but OK and Cancel scrolls where the screen is lower than the dialog.
  auto *body = new QWidget(this);
  auto *fields = new QVBoxLayout(body);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addLayout(names);
  fields->addWidget(rule);
  fields->addWidget(cbTarget);
  fields->addWidget(cbBkImage);
  fields->addLayout(bkTable);
  fields->addLayout(bkImage);
  fields->addWidget(cbBrowse);
  fields->addWidget(cbCopy);
  gbStyle = new TPageStyleBox(body);
  rbTablePage = gbStyle->rbTablePage;
  rbGalleryPage = gbStyle->rbGalleryPage;
  plDisplay = gbStyle->plDisplay;
  seDisplayX = gbStyle->seDisplayX;
  seDisplayY = gbStyle->seDisplayY;
  fields->addWidget(gbStyle);
  fields->addStretch();
  auto *root = new QVBoxLayout(this);
  root->addWidget(ScrolledBody(body, this), 1);
  root->addLayout(buttons);
  setMinimumWidth(322);

  // The keyboard order starts at the two buttons.
  QWidget *order[] = {btnOK,           btnCancel,       etHTMLName,     etHTMLExt,      cbFolder2Name,
                      etThumbnailName, cbThumbnailName, etOriginalName, cbOriginalName, cbTarget,
                      cbBkImage,       cbBkTable,       etBkImage,      btnBkImage,     cbBrowse,
                      cbCopy,          rbTablePage,     rbGalleryPage,  seDisplayX,     seDisplayY};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  // clicked, not toggled: filling the dialog must not run the rules or ask about copying.
  connect(cbFolder2Name, &QCheckBox::clicked, this, &TSetHTML::cbFolder2NameClick);
  connect(cbThumbnailName, &QCheckBox::clicked, this, &TSetHTML::cbThumbnailNameClick);
  connect(cbOriginalName, &QCheckBox::clicked, this, &TSetHTML::cbOriginalNameClick);
  connect(cbCopy, &QCheckBox::clicked, this, &TSetHTML::cbCopyClick);
  connect(cbBkImage, &QCheckBox::clicked, this, &TSetHTML::cbBkImageClick);
  connect(btnBkImage, &QPushButton::clicked, this, &TSetHTML::btnBkImageClick);
  // The enabling follows the choice however it is made, filling included.
  connect(gbStyle, &TPageStyleBox::StyleChanged, this, &TSetHTML::rbGalleryPageChange);
  connect(btnOK, &QPushButton::clicked, this, &TSetHTML::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetHTML::FillFromSettings(bool localTarget) {
  const TAlbumSettings &s = FSettings;
  cbFolder2Name->setChecked(s.FolderToHTMLName);
  etHTMLName->setText(s.FolderToHTMLName ? FFolderBaseName : QString::fromStdString(s.IndexName));
  etHTMLExt->setText(QString::fromStdString(s.IndexExt));
  cbThumbnailName->setChecked(s.FolderToThumbName);
  cbOriginalName->setChecked(s.FolderToOriginalName);
  etThumbnailName->setText(QString::fromStdString(s.ThumbFolderName));
  etOriginalName->setText(QString::fromStdString(s.OriginalFolderName));
  cbCopy->setChecked(s.CopyOriginals);
  cbBrowse->setChecked(s.OpenBrowser);
  cbTarget->setChecked(s.LinkNewWindow);
  cbBkImage->setChecked(s.BkImageOn);
  cbBkTable->setEnabled(s.BkImageOn);
  if (localTarget) {
    cbCopy->setEnabled(false);
    lblOriginal->setEnabled(false);
    etOriginalName->setEnabled(false);
    cbOriginalName->setEnabled(false);
  }
  const TIniFile ini(FIniPath);
  etBkImage->setText(QString::fromStdString(ini.ReadString("Make", "BkImgName", "")));
  const int bkTable = ini.ReadInteger("Make", "BkTable", 0);
  cbBkTable->setChecked(bkTable == 1 || bkTable == 2);

  // A display field emptied or not a number gives back the size it opened with.
  gbStyle->LoadFrom(s);
  rbGalleryPageChange();
}

// Ticking leaves the extension alone; unticking sets name and extension to their defaults, so a
// typed name is lost either way. The name stays editable while ticked, and btnOKClick stores
// whatever the field then holds.
void TSetHTML::cbFolder2NameClick() {
  if (cbFolder2Name->isChecked()) {
    etHTMLName->setText(FFolderBaseName);
  } else {
    etHTMLName->setText(QStringLiteral("thumbnail"));
    etHTMLExt->setText(QStringLiteral("htm"));
  }
}

void TSetHTML::cbThumbnailNameClick() {
  etThumbnailName->setText(cbThumbnailName->isChecked() ? FFolderBaseName : QStringLiteral("thumbnail"));
}

// The underscore keeps this folder apart from the thumbnail folder when both take the source
// folder's name: for "trip" they become "trip" and "_trip", which the equality check in btnOKClick
// lets through.
void TSetHTML::cbOriginalNameClick() {
  etOriginalName->setText(cbOriginalName->isChecked() ? QStringLiteral("_") + FFolderBaseName
                                                      : QStringLiteral("picture"));
}

// Runs after the box has changed, so an unticked box means copying has just been switched off. Any
// answer but OK puts the tick back; setChecked emits no clicked, so the question is not asked
// again.
void TSetHTML::cbCopyClick() {
  if (cbCopy->isChecked()) return;
  const TMsgButton answer =
      ShowInformation(this,
                      tr("このチェックを外す場合，ユーザーが出力フォルダに元画像用フォルダ\r"
                         "を作成し，元画像をコピーする必要があります。"),
                      {TMsgButton::Ok, TMsgButton::Cancel});
  if (answer != TMsgButton::Ok) cbCopy->setChecked(true);
}

// The table tick itself is left alone, so switching the background off and on again brings it back
// as it was.
void TSetHTML::cbBkImageClick() { cbBkTable->setEnabled(cbBkImage->isChecked()); }

void TSetHTML::rbGalleryPageChange() {
  const TPageStyleEntry &style = PageStyleEntry(gbStyle->Style());
  // A style with its own viewer opens a photo over the page, never in another window; the
  // tick stays and counts again for a style without one.
  cbTarget->setEnabled(!style.OwnViewer);
}

void TSetHTML::btnBkImageClick() {
  ShowInformation(this, tr("- 背景イメージの指定方法 -\r\n"
                           "\r\n"
                           " 1. イメージ画像はサムネイル用のHTMLファイルと同じ出力フォルダに置く。\r\n"
                           " 2. イメージ名欄には background.gif のように 名前+拡張子 を入力する。\r\n"
                           " 3. イメージ画像には JPEG/BMP/GIF 等が使用可能。"));
}

void TSetHTML::btnOKClick() {
  auto refuse = [this](const QString &text) { ShowWarning(this, text); };
  // Compared exactly, letter case included, and not trimmed.
  if (etHTMLName->text().isEmpty()) return refuse(tr("HTMLファイル名を指定して下さい。 "));
  if (etHTMLExt->text().isEmpty()) return refuse(tr("拡張子を htm か html で指定して下さい。 "));
  if (etThumbnailName->text().isEmpty()) return refuse(tr("サムネイル保存フォルダ名を指定して下さい。"));
  if (etOriginalName->text().isEmpty()) return refuse(tr("元画像保存フォルダ名を指定して下さい。"));
  if (etThumbnailName->text() == etOriginalName->text())
    return refuse(tr("サムネイル出力フォルダと元画像コピーフォルダを　\r"
                     "同じ名前にする事はできません。"));
  if (cbBkImage->isChecked() && etBkImage->text().isEmpty())
    return refuse(tr("背景イメージが指定されていません。"));
  // A name that would lead out of the output folder (the run refuses it too).
  for (const QLineEdit *field : {etHTMLName, etThumbnailName, etOriginalName})
    if (const std::string text = NameLeavesOutputFolderText(field->text().toStdString()); !text.empty())
      return refuse(QString::fromStdString(text));

  TAlbumSettings &s = FSettings;
  // The name is handed over before the extension is checked, and stays so when it fails.
  s.IndexName = etHTMLName->text().toStdString();
  const QString ext = etHTMLExt->text();
  if (ext != QLatin1String("htm") && ext != QLatin1String("html"))
    return refuse(tr("ファイルの拡張子が間違っています。 htm か html で 付け直して下さい。"));
  s.IndexExt = ext.toStdString();

  const std::string baseName = FFolderBaseName.toStdString();
  s.FolderToThumbName = cbThumbnailName->isChecked();
  s.ThumbFolderName = s.FolderToThumbName ? baseName : etThumbnailName->text().toStdString();
  s.FolderToOriginalName = cbOriginalName->isChecked();
  s.OriginalFolderName = s.FolderToOriginalName ? "_" + baseName : etOriginalName->text().toStdString();
  s.CopyOriginals = cbCopy->isChecked();
  s.OpenBrowser = cbBrowse->isChecked();
  s.LinkNewWindow = cbTarget->isChecked();
  s.BkImageOn = cbBkImage->isChecked();
  s.BkTableOn = cbBkTable->isEnabledTo(this) && cbBkTable->isChecked();
  s.BkImageName = etBkImage->text().toStdString();
  s.FolderToHTMLName = cbFolder2Name->isChecked();
  gbStyle->StoreTo(s);

  THtmlOptions options;
  options.FolderToHTMLName = s.FolderToHTMLName;
  options.FolderToThumbName = s.FolderToThumbName;
  options.FolderToOriginalName = s.FolderToOriginalName;
  options.CopyOriginals = s.CopyOriginals;
  options.OpenBrowser = s.OpenBrowser;
  options.LinkNewWindow = s.LinkNewWindow;
  options.BkImageOn = s.BkImageOn;
  // 2 keeps a tick that is not in force while the page background is off.
  options.BkTableStored = cbBkTable->isChecked() ? (cbBkTable->isEnabledTo(this) ? 1 : 2) : 0;
  options.BkImageName = s.BkImageName;
  try {
    WriteHtmlOptions(FIniPath, options);
    WritePageStyle(FIniPath, s.PageStyle, s.DisplaySizeX, s.DisplaySizeY);
  } catch (const EUserError &e) {
    ShowErrorBox(this, QString::fromStdString(e.what()));
    return;
  }
  accept();
}

// A show event comes each time the dialog becomes visible. Placing it only the first time keeps a
// later show from moving it away from where the user has put it.
void TSetHTML::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShownOnce) return;
  FShownOnce = true;
  PlaceOptionDialog(this, btnOK, FSettings.SnapToDefault);
}

} // namespace lorvane
