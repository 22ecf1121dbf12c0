#include "Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "AboutHelp.h"
#include "FileListBox.h"
#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "JpegFolderScan.h"
#include "MainRunHost.h"
#include "MessageBoxes.h"
#include "OutputLayout.h"
#include "Preview.h"
#include "SetHTMLP.h"
#include "SetHeaderP.h"
#include "SpinEdit.h"
#include "ThumbnailPage.h"
#include "ThumbnailPipeline.h"
#include "UserError.h"

namespace lorvane {

namespace {
QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }
} // namespace

TFormMain::TFormMain(std::string iniPath, QWidget *parent) : QWidget(parent), FIniPath(std::move(iniPath)) {
  setObjectName("FormMain");
  setWindowTitle(QStringLiteral("Lorvane"));
  // Can be minimised, not maximised; the size follows the content.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  tsThumbnail = new TThumbnailPage(PageControl1);
  tsHTML1 = new THtmlBasicPage(PageControl1);
  tsHTML2 = new THtmlColorPage(PageControl1);
  tsHTML2->setObjectName("tsHTML2");
  tsHTML2->SetIniPath(FIniPath);
  PageControl1->addTab(tsThumbnail, tr("  サムネイル  "));
  PageControl1->addTab(tsHTML1, tr(" HTML 基本設定 "));
  PageControl1->addTab(tsHTML2, tr(" HTML カラー・出力 "));

  auto button = [this](const char *name, const QString &caption, const QString &hint) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
  };
  btnSave = button("btnSave", tr("作成(&M)"), QString());
  btnHelp = button("btnHelp", QStringLiteral("&Help"), tr("ヘルプ"));
  btnAbout = button("btnAbout", QStringLiteral("&About"), tr("ヴァージョン情報"));
  btnExit = button("btnExit", QStringLiteral("E&xit"), tr("ソフトを終了"));
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {btnSave, btnHelp, btnAbout, btnExit})
    buttons->addWidget(b);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  PageControl1->setMinimumSize(384, 452);

  TThumbnailPage *t = tsThumbnail;
  connect(t, &TThumbnailPage::FolderChanged, this, &TFormMain::ShellTreeView1Change);
  connect(t->FileListBox1, &TFileListBox::Click, this, &TFormMain::FileListBox1Click);
  connect(t->btnSelAll, &QPushButton::clicked, this, &TFormMain::btnSelAllClick);
  connect(t->btnView, &QPushButton::clicked, this, &TFormMain::btnViewClick);
  connect(t->btnUp, &QPushButton::clicked, this, &TFormMain::btnUpClick);
  connect(t->btnDown, &QPushButton::clicked, this, &TFormMain::btnDownClick);
  connect(t->seSizeX, &TSpinEdit::Exit, this, &TFormMain::seSizeXExit);
  connect(t->seSizeY, &TSpinEdit::Exit, this, &TFormMain::seSizeYExit);
  THtmlBasicPage *h = tsHTML1;
  for (QCheckBox *cb : {t->cbQuality, t->cbSharp, h->cbHTML, h->cbTable, h->cbImageBorder})
    connect(cb, &QCheckBox::clicked, this, &TFormMain::ApplyEnablingRules);
  connect(h->btnHTML, &QPushButton::clicked, this, &TFormMain::btnHTMLClick);
  connect(h->btnTitle, &QPushButton::clicked, this, &TFormMain::btnTitleClick);
  connect(h->btnComment, &QPushButton::clicked, this, &TFormMain::btnCommentClick);
  connect(h->btnInfo, &QPushButton::clicked, this, &TFormMain::btnInfoClick);
  connect(h->btnMaintainer, &QPushButton::clicked, this, &TFormMain::btnMaintainerClick);
  connect(btnSave, &QPushButton::clicked, this, &TFormMain::btnSaveClick);
  connect(btnHelp, &QPushButton::clicked, this, &TFormMain::btnHelpClick);
  connect(btnAbout, &QPushButton::clicked, this, &TFormMain::btnAboutClick);
  connect(btnExit, &QPushButton::clicked, this, &TFormMain::btnExitClick);

  FormCreate();
}

TFormMain::~TFormMain() {
  // Viewers are top-level windows of their own: they go with the window that owns them.
  for (TFormPreview *viewer : Viewers())
    delete viewer;
}

void TFormMain::FormCreate() {
  QScreen *screen = QGuiApplication::primaryScreen();
  QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  QSize windowSize = sizeHint();
  const TScreenMetrics metrics{screenSize.width(), screenSize.height(), windowSize.width(),
                               windowSize.height()};
  try {
    FSettings = LoadSettings(FIniPath, metrics);
  } catch (const EUserError &e) {
    // A settings file that is there but unusable is said, and the window starts with defaults.
    ShowErrorBox(this, Q(e.what()));
    FSettings = DefaultSettings(metrics);
  }
  SettingsToControls();
  // Left/Top are the frame's position, title bar included.
  move(FSettings.WindowLeft, FSettings.WindowTop);
  FPlacedAt = pos();
  FPlacing = true;
  // Lay the pages out now, so the tree knows its height when it scrolls the folder into view.
  layout()->activate();
  // A folder that is gone leaves the tree's first selection as it is, silently.
  if (!tsThumbnail->SelectFolder(Q(FSettings.SourceDirectory))) {
    FSettings.SourceDirectory.clear();
    tsHTML2->SourceDirectoryChanged(QString());
  }
  PageControl1->setCurrentWidget(tsThumbnail);
  tsThumbnail->ShellTreeView1->setFocus();
}

void TFormMain::SettingsToControls() {
  const TAlbumSettings &s = FSettings;
  TThumbnailPage *t = tsThumbnail;
  t->Splitter1->setSizes({s.TreeWidth, s.ListWidth});
  t->seSizeX->setValue(s.ThumbSizeX);
  t->seSizeY->setValue(s.ThumbSizeY);
  t->cbSharp->setChecked(s.SharpenOn);
  t->cbExact->setChecked(s.ExactThumbnails);
  (s.SharpenStrong ? t->rbSharp2 : t->rbSharp1)->setChecked(true);
  t->cbQuality->setChecked(s.QualityOn);
  t->seQuality->setValue(s.QualityValue);
  t->cbSet->setChecked(s.SaveSettings);
  THtmlBasicPage *h = tsHTML1;
  h->cbHTML->setChecked(s.MakeHTML);
  (s.PageKind == pkLocal ? h->rbLocal : s.PageKind == pkCDROM ? h->rbCDR : h->rbHTML)->setChecked(true);
  h->cbTable->setChecked(s.TableOn);
  h->seBorder->setValue(s.TableBorder);
  h->cbImageBorder->setChecked(s.ImageBorderOn);
  h->seImageBorder->setValue(s.ImageBorder);
  h->etTitle->setText(Q(s.Title));
  h->etComment->setText(Q(s.Comment));
  h->seColumn->setValue(s.Columns);
  h->seRow->setValue(s.Rows);
  h->cbName->setChecked(s.ShowName);
  h->cbFileSize->setChecked(s.ShowFileSize);
  h->cbPictureSize->setChecked(s.ShowPictureSize);
  h->etMaintainerName->setText(Q(s.MaintainerName));
  tsHTML2->LoadFrom(s);
  ApplyEnablingRules();
}

void TFormMain::ApplyEnablingRules() {
  TThumbnailPage *t = tsThumbnail;
  THtmlBasicPage *h = tsHTML1;
  t->seQuality->setEnabled(t->cbQuality->isChecked());
  t->rbSharp1->setEnabled(t->cbSharp->isChecked());
  t->rbSharp2->setEnabled(t->cbSharp->isChecked());
  for (QWidget *w : {static_cast<QWidget *>(h->rbHTML), static_cast<QWidget *>(h->rbCDR),
                     static_cast<QWidget *>(h->rbLocal), static_cast<QWidget *>(h->btnHTML)})
    w->setEnabled(h->cbHTML->isChecked());
  h->seBorder->setEnabled(h->cbTable->isChecked());
  h->seImageBorder->setEnabled(h->cbImageBorder->isChecked());
}

TAlbumSettings TFormMain::CollectSettings() {
  TAlbumSettings s = FSettings;
  const QPoint at = frameGeometry().topLeft();
  s.WindowLeft = at.x();
  s.WindowTop = at.y();
  QList<int> widths = tsThumbnail->Splitter1->sizes();
  if (widths.size() == 2) {
    s.TreeWidth = widths[0];
    s.ListWidth = widths[1];
  }
  TThumbnailPage *t = tsThumbnail;
  s.ThumbSizeX = t->seSizeX->ClampedValue();
  s.ThumbSizeY = t->seSizeY->ClampedValue();
  s.SharpenOn = t->cbSharp->isChecked();
  s.SharpenStrong = t->rbSharp2->isChecked();
  s.ExactThumbnails = t->cbExact->isChecked();
  s.QualityOn = t->cbQuality->isChecked();
  s.QualityValue = t->seQuality->ClampedValue();
  s.SaveSettings = t->cbSet->isChecked();
  THtmlBasicPage *h = tsHTML1;
  s.MakeHTML = h->cbHTML->isChecked();
  s.PageKind = h->rbLocal->isChecked() ? pkLocal : h->rbCDR->isChecked() ? pkCDROM : pkWeb;
  s.TableOn = h->cbTable->isChecked();
  s.TableBorder = h->seBorder->ClampedValue();
  s.ImageBorderOn = h->cbImageBorder->isChecked();
  s.ImageBorder = h->seImageBorder->ClampedValue();
  s.Title = S(h->etTitle->text());
  s.Comment = S(h->etComment->text());
  s.Columns = h->seColumn->ClampedValue();
  s.Rows = h->seRow->ClampedValue();
  s.ShowName = h->cbName->isChecked();
  s.ShowFileSize = h->cbFileSize->isChecked();
  s.ShowPictureSize = h->cbPictureSize->isChecked();
  s.MaintainerName = S(h->etMaintainerName->text());
  tsHTML2->StoreTo(s);
  return s;
}

QString TFormMain::OutputFolder() const { return tsHTML2->OutputFolder(); }

std::vector<TListEntry> TFormMain::ListEntries() const {
  std::vector<TListEntry> entries;
  TFileListBox *list = tsThumbnail->FileListBox1;
  entries.reserve(list->count());
  for (int i = 0; i < list->count(); ++i)
    entries.push_back(TListEntry{TFileListBox::FileName(list->item(i)), list->item(i)->isSelected()});
  return entries;
}

void TFormMain::FillFileList(const QString &folder) {
  TFileListBox *list = tsThumbnail->FileListBox1;
  list->clear();
  for (const std::string &name : ListJpegFiles(S(folder)))
    list->AddFile(name);
  // The first entry holds the focus, unselected, as in any list just filled.
  if (list->count() > 0) list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  FShownFolder = folder;
}

void TFormMain::ShellTreeView1Change() {
  TFileListBox *list = tsThumbnail->FileListBox1;
  list->setUpdatesEnabled(false);
  FSettings.SourceDirectory = S(tsThumbnail->SelectedFolder());
  const QString dir = Q(FSettings.SourceDirectory);
  if (!dir.isEmpty() && dir != FShownFolder) FillFileList(dir);
  tsThumbnail->ShellTreeView1->scrollTo(tsThumbnail->ShellTreeView1->currentIndex());
  tsHTML2->SourceDirectoryChanged(dir);
  const std::string base = FolderBaseName(FSettings.SourceDirectory);
  if (FSettings.FolderToHTMLName) FSettings.IndexName = base;
  if (FSettings.FolderToTitle) tsHTML1->etTitle->setText(Q(base));
  if (FSettings.FolderToThumbName) FSettings.ThumbFolderName = base;
  if (FSettings.FolderToOriginalName) FSettings.OriginalFolderName = "_" + base;
  tsThumbnail->plStatusBar->clear();
  tsThumbnail->ImageView->clear();
  FImageFull = TFullPicture();
  list->setUpdatesEnabled(true);
}

bool TFormMain::MakeThumbnail(const std::string &fileName) {
  TThumbnailOptions options;
  options.BoxWidth = tsThumbnail->seSizeX->ClampedValue();
  options.BoxHeight = tsThumbnail->seSizeY->ClampedValue();
  tsThumbnail->sbImageView->resize(options.BoxWidth,
                                   options.BoxHeight); // before decoding, as a failure leaves it
  // With neither strength ticked the thumbnail stays unsharpened.
  options.SharpenOn = tsThumbnail->cbSharp->isChecked() &&
                      (tsThumbnail->rbSharp1->isChecked() || tsThumbnail->rbSharp2->isChecked());
  options.SharpenStrong = tsThumbnail->rbSharp2->isChecked();
  options.Exact = tsThumbnail->cbExact->isChecked();
  TThumbnailResult result = lorvane::MakeThumbnail(fileName, options);
  return ShowThumbnail(result);
}

bool TFormMain::ShowThumbnail(const TThumbnailResult &result) {
  if (!result.Ok) return false; // a file that cannot be read leaves the preview as it was
  TThumbnailPage *t = tsThumbnail;
  const TBitmap24 &bmp = result.Thumb;
  t->sbImageView->resize(t->seSizeX->ClampedValue(), t->seSizeY->ClampedValue());
  QImage image(bmp.Row(0), bmp.Width(), bmp.Height(), int(bmp.Stride()), QImage::Format_BGR888);
  t->ImageView->setPixmap(QPixmap::fromImage(image.copy()));
  t->ImageView->repaint();
  FImageFull = TFullPicture();
  // A file gone since it was decoded leaves the new thumbnail shown and no full picture.
  if (!FImageFull.LoadFromFile(result.FileName, result.ImageWidth, result.ImageHeight, result.Orientation))
    return false;
  t->plStatusBar->setText(Q(result.StatusText));
  t->plStatusBar->repaint();
  return true;
}

void TFormMain::FileListBox1Click() {
  QListWidgetItem *current = tsThumbnail->FileListBox1->currentItem();
  if (!current || !current->isSelected()) return;
  MakeThumbnail(FSettings.SourceDirectory + "/" + TFileListBox::FileName(current));
}

void TFormMain::btnSelAllClick() {
  TFileListBox *list = tsThumbnail->FileListBox1;
  if (list->count() == 0) return;
  list->setUpdatesEnabled(false);
  list->selectAll();
  list->setUpdatesEnabled(true);
  list->update();
}

void TFormMain::btnViewClick() {
  TFileListBox *list = tsThumbnail->FileListBox1;
  QListWidgetItem *current = list->currentItem();
  if (list->selectedItems().size() != 1 || !current || !current->isSelected()) return;
  // Nothing clicked since the folder was shown (Select all in a folder of one file): the
  // viewer shows the selected picture rather than an empty window.
  if (FImageFull.Empty()) MakeThumbnail(FSettings.SourceDirectory + "/" + TFileListBox::FileName(current));
  auto *viewer = new TFormPreview(this);
  FViewers.append(viewer);
  viewer->ShowPicture(FImageFull, current->text());
  viewer->show();
  viewer->repaint();
}

void TFormMain::MoveCurrent(int delta) {
  TFileListBox *list = tsThumbnail->FileListBox1;
  if (list->selectedItems().size() != 1) return;
  const int i = list->currentRow();
  const int n = list->count();
  if (i < 0 || i >= n) return;
  const int j = i + delta;
  if (j < 0 || j >= n) return;
  QListWidgetItem *item = list->item(i);
  item->setSelected(false);
  list->takeItem(i);
  list->insertItem(j, item);
  list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
  item->setSelected(true);
}

void TFormMain::btnUpClick() { MoveCurrent(-1); }
void TFormMain::btnDownClick() { MoveCurrent(+1); }

void TFormMain::CheckSize(TSpinEdit *field, const QString &axis) {
  const int v = field->Value();
  int bound = v;
  QString text;
  if (v > 200) {
    bound = 200;
    text = tr("%1 を 200 pixels 以内に設定し直して下さい。").arg(axis);
  } else if (v < 32) {
    bound = 32;
    text = tr("%1 を 32 pixels 以上に設定し直して下さい。").arg(axis);
  }
  if (!text.isEmpty()) {
    ShowWarning(this, text, {TMsgButton::Yes});
    field->setFocus();
  }
  field->setValue(bound);
}

void TFormMain::seSizeXExit() { CheckSize(tsThumbnail->seSizeX, tr("Width")); }
void TFormMain::seSizeYExit() { CheckSize(tsThumbnail->seSizeY, tr("Height")); }

void TFormMain::btnSaveClick() {
  if (FRunning) return;
  FRunning = true;
  FSettings = CollectSettings();
  TMainRunHost host(*this);
  try {
    // Thumbnails are made on one worker per core while this thread writes the page.
    RunGeneration(ListEntries(), FSettings.SourceDirectory, S(OutputFolder()), FSettings, host,
                  DefaultJobs());
  } catch (const EUserError &e) {
    ShowErrorBox(this, Q(e.what()));
  } catch (const std::exception &e) {
    ShowErrorBox(this, Q(e.what()));
  }
  FRunning = false;
  if (FCloseRequested) close();
}

void TFormMain::OpenTextStyle(TStyledLine line) {
  FSettings = CollectSettings();
  TSetHeader dialog(this, line, FIniPath, FSettings, FolderBaseName(FSettings.SourceDirectory));
  dialog.exec();
  // The title's folder switch may have put the folder's name into the title.
  if (line == slTitle && FSettings.FolderToTitle) tsHTML1->etTitle->setText(Q(FSettings.Title));
}

void TFormMain::btnTitleClick() { OpenTextStyle(slTitle); }
void TFormMain::btnCommentClick() { OpenTextStyle(slComment); }
void TFormMain::btnInfoClick() { OpenTextStyle(slInfo); }
void TFormMain::btnMaintainerClick() { OpenTextStyle(slMaintainer); }

void TFormMain::btnHTMLClick() {
  FSettings = CollectSettings();
  TSetHTML dialog(this, FIniPath, FSettings, tsHTML1->rbLocal->isChecked(),
                  FolderBaseName(FSettings.SourceDirectory));
  dialog.exec();
}

void TFormMain::btnHelpClick() { OpenHelp(); }
void TFormMain::btnAboutClick() { ShowAbout(this); }
void TFormMain::btnExitClick() { close(); }

QList<TFormPreview *> TFormMain::Viewers() const {
  QList<TFormPreview *> open;
  for (const QPointer<TFormPreview> &viewer : FViewers)
    if (viewer) open.append(viewer.data());
  return open;
}

void TFormMain::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (FShownOnce) return;
  FShownOnce = true;
  // The tree has its final height now: centre the stored folder before the first paint.
  QTreeView *tree = tsThumbnail->ShellTreeView1;
  if (tree->currentIndex().isValid())
    tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TFormMain::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  if (!FPlacing || !isVisible()) return;
  // A window manager may frame the window after it was placed and put the client area
  // where the frame was meant to go: once the frame is known, put the frame there.
  const QRect frame = frameGeometry();
  if (frame == geometry()) return;
  FPlacing = false;
  if (frame.topLeft() != FPlacedAt) move(FPlacedAt);
}

void TFormMain::closeEvent(QCloseEvent *event) {
  if (FRunning) {
    // A run has no cancel: the window closes as soon as the run is done.
    FCloseRequested = true;
    event->ignore();
    return;
  }
  if (!FSaved) {
    FSaved = true;
    try {
      SaveAtExit(CollectSettings(), FIniPath);
    } catch (const EUserError &e) {
      // The window still closes: a settings file that cannot be written must not keep it open.
      ShowErrorBox(this, Q(e.what()));
    }
  }
  for (TFormPreview *viewer : Viewers())
    viewer->close();
  event->accept();
}

} // namespace lorvane
