#include "Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <csignal>
#include <memory>
#include <unordered_map>

#include "AboutHelp.h"
#include "ClipItems.h"
#include "ClipNames.h"
#include "DropAction.h"
#include "FileListModel.h"
#include "FolderItems.h"
#include "FolderTree.h"
#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "ImageFolderScan.h"
#include "ItemOrder.h"
#include "ListHistory.h"
#include "ListOrder.h"
#include "MainRunHost.h"
#include "MessageBoxes.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "Preview.h"
#include "PreviewLoader.h"
#include "SetHTMLP.h"
#include "SetHeaderP.h"
#include "SpinEdit.h"
#include "StopRequest.h"
#include "ThumbnailPage.h"
#include "ThumbnailPipeline.h"
#include "UserError.h"
#include "WindowPlace.h"

namespace lorvane {

namespace {
QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }

// A page that scrolls when the window is lower than the page, and otherwise asks for the
// page's own size, so that the window's default size is the pages' size.
class TPageScroll : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
};

// XDG_PICTURES_DIR, else the home folder.
QString PicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The local paths a drag carries; none when it carries no local file.
QStringList LocalPaths(const QMimeData *data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) paths << url.toLocalFile();
  return paths;
}
} // namespace

TFormMain::TFormMain(std::string iniPath, QWidget *parent) : QWidget(parent), FIniPath(std::move(iniPath)) {
  setObjectName("FormMain");
  setWindowTitle(QStringLiteral("Lorvane"));
  // The window grows: the tree and the file list take the room.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // A folder dropped on the window opens in the tree; photos dropped open their folder.
  setAcceptDrops(true);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  tsThumbnail = new TThumbnailPage(PageControl1);
  tsHTML1 = new THtmlBasicPage(PageControl1);
  tsHTML2 = new THtmlColorPage(PageControl1);
  tsHTML2->setObjectName("tsHTML2");
  tsHTML2->SetIniPath(FIniPath);
  PageControl1->addTab(tsThumbnail, tr("  サムネイル  "));
  // The two HTML pages scroll when a small screen makes the window lower than they are.
  auto scrolled = [this](QWidget *page) {
    auto *area = new TPageScroll(PageControl1);
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
  };
  PageControl1->addTab(scrolled(tsHTML1), tr(" HTML 基本設定 "));
  PageControl1->addTab(scrolled(tsHTML2), tr(" HTML カラー・出力 "));

  auto button = [this](const char *name, const QString &caption, const QString &hint) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
  };
  btnSave = button("btnSave", tr("作成(&M)"), QString());
  // The captions speak the window's language; their keys stay Alt+H, Alt+A and Alt+X.
  btnHelp = button("btnHelp", tr("ヘルプ(&H)"), tr("ヘルプ"));
  btnAbout = button("btnAbout", tr("ヴァージョン情報(&A)"), tr("ヴァージョン情報"));
  btnExit = button("btnExit", tr("終了(&X)"), tr("ソフトを終了"));
  btnStop = button("btnStop", tr("中止(&S)"), tr("作成を中止します (Esc)"));
  btnStop->setAccessibleName(tr("作成を中止"));
  btnStop->setVisible(false);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {btnSave, btnStop, btnHelp, btnAbout, btnExit})
    buttons->addWidget(b);
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (FRunning) btnStopClick();
  });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);
  // The default size is the one the pages had when the window could not grow; below it,
  // the window may shrink to fit a small screen.
  PageControl1->setMinimumSize(384, 452);
  FDefaultSize = sizeHint();
  PageControl1->setMinimumSize(0, 0);

  // The list's entries and selection belong to the window; the page only shows them.
  FFileList = new TFileListModel(this);
  FFileSelection = new QItemSelectionModel(FFileList, this);
  FHistory = new TListHistory(FFileList, FFileSelection, this);
  FPreviewLoader = new TPreviewLoader(this);
  connect(FPreviewLoader, &TPreviewLoader::Ready, this, [this](const TThumbnailResult &result) {
    // A file that cannot be read leaves the preview as it was.
    ShowThumbnail(result);
  });
  TThumbnailPage *t = tsThumbnail;
  t->SetFileList(FFileList, FFileSelection);
  connect(t, &TThumbnailPage::FolderChanged, this, &TFormMain::ShellTreeView1Change);
  connect(t, &TThumbnailPage::ListClick, this, &TFormMain::FileListBox1Click);
  connect(t, &TThumbnailPage::SelAllClick, this, &TFormMain::btnSelAllClick);
  connect(t, &TThumbnailPage::ViewClick, this, &TFormMain::btnViewClick);
  connect(t, &TThumbnailPage::UpClick, this, &TFormMain::btnUpClick);
  connect(t, &TThumbnailPage::DownClick, this, &TFormMain::btnDownClick);
  connect(t, &TThumbnailPage::TopClick, this, &TFormMain::btnTopClick);
  connect(t, &TThumbnailPage::BottomClick, this, &TFormMain::btnBottomClick);
  connect(t, &TThumbnailPage::SortByNameClick, this, &TFormMain::SortByNameClick);
  connect(t, &TThumbnailPage::SortByDateClick, this, &TFormMain::SortByDateClick);
  connect(t, &TThumbnailPage::UndoClick, this, &TFormMain::ListUndoClick);
  connect(t, &TThumbnailPage::SubFoldersClick, this, &TFormMain::UpdateCounts);
  connect(FFileSelection, &QItemSelectionModel::selectionChanged, this, &TFormMain::UpdateCounts);
  connect(FFileList, &QAbstractItemModel::modelReset, this, &TFormMain::UpdateCounts);
  connect(t, &TThumbnailPage::SizeExit, this, [this](bool width) { width ? seSizeXExit() : seSizeYExit(); });
  connect(t, &TThumbnailPage::OpenPageClick, this, &TFormMain::btnOpenPageClick);
  connect(t, &TThumbnailPage::OpenFolderClick, this, &TFormMain::btnOpenFolderClick);
  connect(tsHTML1, &THtmlBasicPage::HTMLOptionsClick, this, &TFormMain::btnHTMLClick);
  connect(tsHTML1, &THtmlBasicPage::TextStyleClick, this, &TFormMain::OpenTextStyle);
  connect(btnSave, &QPushButton::clicked, this, &TFormMain::btnSaveClick);
  connect(btnHelp, &QPushButton::clicked, this, &TFormMain::btnHelpClick);
  connect(btnAbout, &QPushButton::clicked, this, &TFormMain::btnAboutClick);
  connect(btnExit, &QPushButton::clicked, this, &TFormMain::btnExitClick);
  connect(btnStop, &QPushButton::clicked, this, &TFormMain::btnStopClick);

  FormCreate();
}

TFormMain::~TFormMain() {
  if (FDateReader) {
    FDateReader->requestInterruption();
    FDateReader->wait();
    delete FDateReader;
  }
  // Viewers are top-level windows of their own: they go with the window that owns them.
  for (TFormPreview *viewer : Viewers())
    delete viewer;
}

void TFormMain::FormCreate() {
  QScreen *screen = QGuiApplication::primaryScreen();
  QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  const TScreenMetrics metrics{screenSize.width(), screenSize.height(), FDefaultSize.width(),
                               FDefaultSize.height()};
  try {
    FSettings = LoadSettings(FIniPath, metrics);
  } catch (const EUserError &e) {
    // A settings file that is there but unusable is said, and the window starts with defaults.
    ShowErrorBox(this, Q(e.what()));
    FSettings = DefaultSettings(metrics);
  }
  SettingsToControls();
  // Left/Top are the frame's position, title bar included. The window goes wholly onto the
  // screen it opens on, and is never larger than that screen's room for windows; once the
  // window manager has framed it, the frame is checked again (moveEvent).
  QSize size = FSettings.WindowWidth > 0 && FSettings.WindowHeight > 0
                   ? QSize(FSettings.WindowWidth, FSettings.WindowHeight)
                   : FDefaultSize;
  const QRect stored(QPoint(FSettings.WindowLeft, FSettings.WindowTop), size);
  const QRect fitted = FitIntoArea(stored, ScreenForFrame(stored)->availableGeometry());
  resize(fitted.size());
  move(fitted.topLeft());
  FPlacedAt = fitted.topLeft();
  FPlacing = true;
  // Lay the pages out now, so the tree knows its height when it scrolls the folder into view.
  layout()->activate();
  if (FSettings.SourceDirectory.empty()) {
    // A first start opens at the user's pictures.
    tsThumbnail->SelectFolder(PicturesFolder());
    tsThumbnail->ExpandFolder();
  } else if (!tsThumbnail->SelectFolder(Q(FSettings.SourceDirectory))) {
    // A folder that is gone leaves the tree's first selection as it is, silently.
    FSettings.SourceDirectory.clear();
    tsHTML2->SourceDirectoryChanged(QString());
  }
  PageControl1->setCurrentWidget(tsThumbnail);
  tsThumbnail->FocusTree();
}

void TFormMain::SettingsToControls() {
  tsThumbnail->LoadFrom(FSettings);
  tsHTML1->LoadFrom(FSettings);
  tsHTML2->LoadFrom(FSettings);
}

void TFormMain::ApplyEnablingRules() {
  tsThumbnail->ApplyEnablingRules();
  tsHTML1->ApplyEnablingRules();
}

TAlbumSettings TFormMain::CollectSettings() {
  TAlbumSettings s = FSettings;
  const QPoint at = frameGeometry().topLeft();
  s.WindowLeft = at.x();
  s.WindowTop = at.y();
  // A maximised window keeps the size it comes back to.
  const QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
  if (!size.isEmpty()) {
    s.WindowWidth = size.width();
    s.WindowHeight = size.height();
  }
  tsThumbnail->StoreTo(s);
  tsHTML1->StoreTo(s);
  tsHTML2->StoreTo(s);
  return s;
}

QString TFormMain::OutputFolder() const { return tsHTML2->OutputFolder(); }

std::vector<TListEntry> TFormMain::ListEntries() const { return FFileList->Entries(*FFileSelection); }

bool TFormMain::SelectFolder(const QString &path) { return tsThumbnail->SelectFolder(path); }
QString TFormMain::SelectedFolder() const { return tsThumbnail->SelectedFolder(); }

int TFormMain::CurrentRow() const {
  const QModelIndex current = FFileSelection->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TFormMain::SelectedCount() const { return int(FFileSelection->selectedRows().size()); }

void TFormMain::FillFileList(const QString &folder) {
  FFileSelection->clear();
  TFolderItems items = ScanFolderItems(S(folder));
  tsThumbnail->ShowThumbnailsOf(folder);
  FFileList->SetItems(items.Entries);
  FShownLeftOut = std::move(items.LeftOut);
  // The first entry holds the focus, unselected, as in any list just filled.
  if (FFileList->Count() > 0)
    FFileSelection->setCurrentIndex(FFileList->index(0), QItemSelectionModel::NoUpdate);
  FShownFolder = folder;
  if (FSettings.ItemOrder == ioDate) SortByDate(true);
}

void TFormMain::ShellTreeView1Change() {
  FSettings.SourceDirectory = S(tsThumbnail->SelectedFolder());
  const QString dir = Q(FSettings.SourceDirectory);
  if (!dir.isEmpty() && dir != FShownFolder) FillFileList(dir);
  tsThumbnail->ScrollToFolder();
  tsHTML2->SourceDirectoryChanged(dir);
  const std::string base = FolderBaseName(FSettings.SourceDirectory);
  if (FSettings.FolderToHTMLName) FSettings.IndexName = base;
  if (FSettings.FolderToTitle) tsHTML1->SetTitle(Q(base));
  if (FSettings.FolderToThumbName) FSettings.ThumbFolderName = base;
  if (FSettings.FolderToOriginalName) FSettings.OriginalFolderName = "_" + base;
  FPreviewLoader->Cancel(); // a preview of the folder before is never shown
  tsThumbnail->ClearPreview();
  FImageFull = TFullPicture();
}

void TFormMain::PreviewFile(const std::string &fileName) {
  tsThumbnail->FitPreviewBox(); // before decoding, as a failure leaves it
  // The thumbnail the page style makes: the box for the table, the box's height for the
  // gallery's rows.
  TAlbumSettings settings = FSettings;
  tsHTML1->StoreTo(settings);
  TMakeOptions style;
  style.Thumb = tsThumbnail->ThumbnailOptions();
  style.Images = {RunPageStyle(settings).Images.front().Rule};
  FPreviewLoader->Request(fileName, PageImageRequests(style).front().Options);
}

bool TFormMain::PreviewPending() const { return FPreviewLoader->Busy(); }

void TFormMain::SetPreviewMaker(
    std::function<TThumbnailResult(const std::string &, const TThumbnailOptions &)> maker) {
  FPreviewLoader->SetMaker(std::move(maker));
}

bool TFormMain::ShowThumbnail(const TThumbnailResult &result, bool withStatus) {
  if (!result.Ok) return false; // a file that cannot be read leaves the preview as it was
  const TBitmap24 &bmp = result.Thumb;
  QImage image(bmp.Row(0), bmp.Width(), bmp.Height(), int(bmp.Stride()), QImage::Format_BGR888);
  tsThumbnail->ShowPreview(image.copy());
  // Only the file's name is kept: the viewer reads the picture when it opens. A file gone
  // since it was decoded leaves the new thumbnail shown and no full picture.
  FImageFull = TFullPicture::Of(result);
  if (FImageFull.Empty()) return false;
  if (withStatus) tsThumbnail->SetStatusText(Q(result.StatusText));
  return true;
}

void TFormMain::ShowThumbnailPage() { PageControl1->setCurrentWidget(tsThumbnail); }

void TFormMain::SetControlsEnabled(bool on) {
  for (QWidget *w :
       std::initializer_list<QWidget *>{tsThumbnail, tsHTML1, tsHTML2, btnSave, btnHelp, btnAbout, btnExit})
    w->setEnabled(on);
  // While the run goes, Stop stands where Make was.
  btnSave->setVisible(on);
  btnStop->setVisible(!on);
}

void TFormMain::SetStatusText(const QString &text) { tsThumbnail->SetStatusText(text); }
void TFormMain::SetStatusTextLater(const QString &text) { tsThumbnail->SetStatusText(text, false); }
void TFormMain::SetProgressRange(int min, int max) { tsThumbnail->SetProgressRange(min, max); }
void TFormMain::SetProgressPosition(int position) { tsThumbnail->SetProgressPosition(position); }
void TFormMain::SetProgressText(const QString &text) { tsThumbnail->SetProgressText(text); }

void TFormMain::FileListBox1Click() {
  const int row = CurrentRow();
  if (row < 0 || !FFileSelection->isRowSelected(row, QModelIndex())) return;
  PreviewFile(FSettings.SourceDirectory + "/" + FFileList->FileName(row));
}

void TFormMain::btnSelAllClick() {
  if (FFileList->Count() == 0) return;
  // One range, so the list repaints once.
  FFileSelection->select(QItemSelection(FFileList->index(0), FFileList->index(FFileList->Count() - 1)),
                         QItemSelectionModel::Select);
}

void TFormMain::btnViewClick() {
  const int row = CurrentRow();
  if (SelectedCount() != 1 || row < 0 || !FFileSelection->isRowSelected(row, QModelIndex())) return;
  // Nothing clicked since the folder was shown (Select all in a folder of one file): the
  // viewer shows the selected picture rather than an empty window.
  const std::string path = FSettings.SourceDirectory + "/" + FFileList->FileName(row);
  // A clip plays in the program the desktop plays clips with.
  if (IsClipName(FFileList->FileName(row))) {
    Messages().OpenDocument(QString::fromStdString(path));
    return;
  }
  if (FImageFull.Path != path) {
    // A preview still being made, or none yet: the header gives the picture's size, and the
    // viewer reads the picture itself.
    if (FImageFull.Empty()) PreviewFile(path);
    FImageFull = TFullPicture::OfFile(path);
    if (FImageFull.Empty()) return;
  }
  auto *viewer = new TFormPreview(this);
  FViewers.append(viewer);
  viewer->ShowPicture(FImageFull, FFileList->ShownName(row));
  viewer->show();
  viewer->repaint();
}

void TFormMain::MoveCurrent(int delta) {
  if (SelectedCount() != 1) return;
  const int i = CurrentRow();
  if (i < 0 || !FFileList->Move(i, i + delta)) return;
  // The moved entry stays current and selected.
  const QModelIndex moved = FFileList->index(i + delta);
  FFileSelection->setCurrentIndex(moved, QItemSelectionModel::NoUpdate);
  FFileSelection->select(moved, QItemSelectionModel::Select);
}

void TFormMain::btnUpClick() { MoveCurrent(-1); }
void TFormMain::btnDownClick() { MoveCurrent(+1); }

void TFormMain::MoveSelectedTo(bool top) {
  std::vector<int> rows;
  for (const QModelIndex &index : FFileSelection->selectedRows())
    rows.push_back(index.row());
  if (rows.empty() || !FFileList->MoveRows(rows, top ? 0 : FFileList->Count())) return;
  // The entry in view afterwards is one of those moved.
  const int current = CurrentRow();
  if (current < 0 || !FFileSelection->isRowSelected(current, QModelIndex()))
    FFileSelection->setCurrentIndex(FFileList->index(top ? 0 : FFileList->Count() - int(rows.size())),
                                    QItemSelectionModel::NoUpdate);
}

void TFormMain::btnTopClick() { MoveSelectedTo(true); }
void TFormMain::btnBottomClick() { MoveSelectedTo(false); }

void TFormMain::SortByNameClick() { FFileList->Reorder(NameOrder(FFileList->FileNames())); }

void TFormMain::SortByDateClick() { SortByDate(false); }

void TFormMain::SortByDate(bool filling) {
  if (FDateReader) { // one sort at a time
    if (filling) FSortFilledList = true;
    return;
  }
  if (FFileList->Count() == 0) return;
  const std::vector<std::string> names = FFileList->FileNames();
  const std::string folder = S(FShownFolder);
  auto dates = std::make_shared<std::vector<TSortDate>>(names.size());
  FDateReader = QThread::create([names, folder, dates] {
    for (size_t i = 0; i < names.size() && !QThread::currentThread()->isInterruptionRequested(); ++i)
      (*dates)[i] = ReadSortDate(folder + "/" + names[i]);
  });
  connect(FDateReader, &QThread::finished, this, [this, names, dates, filling] {
    FDateReader->deleteLater();
    FDateReader = nullptr;
    // The entries may have moved meanwhile; another folder's are left as they are, and a
    // list just filled that the user already rearranged keeps the user's order.
    std::unordered_map<std::string, const TSortDate *> dateOf;
    for (size_t i = 0; i < names.size(); ++i)
      dateOf.emplace(names[i], &(*dates)[i]);
    const std::vector<std::string> now = FFileList->FileNames();
    std::vector<TOrderItem> items;
    items.reserve(now.size());
    for (const std::string &name : now) {
      const auto it = dateOf.find(name);
      if (it == dateOf.end()) break;
      items.push_back({name, *it->second});
    }
    if (items.size() == now.size() && now.size() == names.size() && (!filling || now == names)) {
      FFileList->Reorder(DateTakenOrder(items));
      if (filling) {
        // As any list just filled: the first entry holds the focus, and nothing is undone.
        FFileSelection->setCurrentIndex(FFileList->index(0), QItemSelectionModel::NoUpdate);
        FHistory->Forget();
      }
    }
    if (FSortFilledList) {
      FSortFilledList = false;
      SortByDate(true);
      if (FDateReader) return; // ListSorted once that list is in order
    }
    emit ListSorted();
  });
  FDateReader->start();
}

void TFormMain::ListUndoClick() { FHistory->Undo(); }

void TFormMain::UpdateCounts() {
  const QModelIndexList selected = FFileSelection->selectedRows();
  int videos = 0;
  for (const QModelIndex &index : selected)
    if (IsClipName(FFileList->FileName(index.row()))) ++videos;
  tsThumbnail->SetCounts(FFileList->Count(), int(selected.size()), videos);
  if (!tsThumbnail->SubFoldersOn() || FSettings.SourceDirectory.empty()) return;
  // What Make will take: the list's selection and every sub-album below its folder.
  TAlbumSettings settings = FSettings;
  tsThumbnail->StoreTo(settings);
  settings.ItemOrder = ioName; // the counts need no photo's date
  const TFolderTree tree =
      ScanFolderTree(settings.SourceDirectory, ListEntries(), S(OutputFolder()), settings);
  tsThumbnail->SetTreeCounts(tree.SelectedCount(), int(tree.Folders.size()));
}

void TFormMain::CheckSize(bool width, const QString &axis) {
  const int v = tsThumbnail->ThumbSize(width);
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
    ShowWarning(this, text);
    tsThumbnail->FocusThumbSize(width);
  }
  tsThumbnail->SetThumbSize(width, bound);
}

void TFormMain::seSizeXExit() { CheckSize(true, tr("Width")); }
void TFormMain::seSizeYExit() { CheckSize(false, tr("Height")); }

void TFormMain::btnSaveClick() {
  if (FRunning) return;
  // A folder typed and not yet taken (Alt+M leaves the focus in the field) is checked first.
  if (!tsHTML2->TakeTypedFolder()) return;
  FRunning = true;
  // The run disables the pages, which takes the focus away; it comes back here after.
  const QPointer<QWidget> focusBefore = QApplication::focusWidget();
  FSettings = CollectSettings();
  FPreviewLoader->Cancel(); // the run's thumbnails take the preview
  const std::vector<TListEntry> entries = ListEntries();
  const std::string outputFolder = S(OutputFolder());
  TMainRunHost host(*this, FRunClock);
  host.SetCopyProgressDelay(FCopyProgressDelay);
  ClearStopRequest();
  try {
    // Thumbnails are made on one worker per core while this thread writes the page.
    const std::vector<TLeftOutFile> leftOut =
        FShownFolder == Q(FSettings.SourceDirectory) ? FShownLeftOut : std::vector<TLeftOutFile>();
    // With sub-folders the whole tree below the list's folder, as one run.
    const TRunSummary summary =
        FSettings.SubFolders
            ? RunTreeGeneration(ScanFolderTree(FSettings.SourceDirectory, entries, outputFolder, FSettings),
                                outputFolder, FSettings, host, DefaultJobs(), false, 0, leftOut)
            : RunGeneration(entries, FSettings.SourceDirectory, outputFolder, FSettings, host, DefaultJobs(),
                            false, 0, leftOut);
    const int made = summary.Made + summary.Reused;
    if (summary.NoSelection) {
      // Asked for files: nothing ran.
    } else if (made == 0) {
      // Every item was left out (its box said why): there is no album to look at.
      ShowNothingMade(summary.Selected);
    } else {
      const std::string page = FSettings.MakeHTML ? PagePath(outputFolder, FSettings) : std::string();
      ShowRunFinished(made, host.Clock().Elapsed(), page, outputFolder);
      if (!host.PageToOpen().isEmpty()) Messages().OpenDocument(host.PageToOpen());
    }
  } catch (const ERunStopped &stopped) {
    ClearStopRequest();
    // What is there now: the run put nothing of its own in place.
    ShowInformation(this, stopped.EarlierPage ? tr("作成を中止しました。以前のアルバムはそのままです。")
                                              : tr("作成を中止しました。ページも画像も置いていません。"));
  } catch (const EUserError &e) {
    ShowErrorBox(this, Q(e.what()));
  } catch (const std::exception &e) {
    ShowErrorBox(this, Q(e.what()));
  }
  FRunning = false;
  if (FCloseRequested) {
    close();
    return;
  }
  if (focusBefore && focusBefore->isVisible() && focusBefore->isEnabled())
    focusBefore->setFocus(Qt::OtherFocusReason);
  else
    btnSave->setFocus(Qt::OtherFocusReason);
}

void TFormMain::ShowRunFinished(int photos, qint64 milliseconds, const std::string &page,
                                const std::string &outputFolder) {
  FFinishedPage = Q(page);
  FFinishedFolder = Q(outputFolder);
  const QString seconds = QString::number(double(milliseconds) / 1000.0, 'f', 1);
  // The names only: the count and the time must fit a narrow window. The buttons' tips and
  // the line's own tip hold the whole paths.
  const QString text = page.empty()
                           ? tr("サムネイルを作成しました：%n 枚、%1 秒 — フォルダ %2", nullptr, photos)
                                 .arg(seconds, QFileInfo(FFinishedFolder).fileName())
                           : tr("アルバムを作成しました：%n 枚、%1 秒 — ページ %2", nullptr, photos)
                                 .arg(seconds, QFileInfo(FFinishedPage).fileName());
  tsThumbnail->ShowRunFinished(text, QDir::toNativeSeparators(FFinishedPage),
                               QDir::toNativeSeparators(FFinishedFolder));
}

void TFormMain::ShowNothingMade(int selected) {
  FFinishedPage.clear();
  FFinishedFolder.clear();
  tsThumbnail->SetStatusText(
      tr("作成できた項目はありません：選択した %n 項目のどれからもサムネイルを作れませんでした", nullptr,
         selected));
}

void TFormMain::btnOpenPageClick() {
  if (!FFinishedPage.isEmpty()) Messages().OpenDocument(FFinishedPage);
}

void TFormMain::btnOpenFolderClick() {
  if (!FFinishedFolder.isEmpty()) Messages().OpenDocument(FFinishedFolder);
}

void TFormMain::OpenTextStyle(TStyledLine line) {
  FSettings = CollectSettings();
  TSetHeader dialog(this, line, FIniPath, FSettings, FolderBaseName(FSettings.SourceDirectory));
  dialog.exec();
  // The title's folder switch may have put the folder's name into the title.
  if (line == slTitle && FSettings.FolderToTitle) tsHTML1->SetTitle(Q(FSettings.Title));
}

void TFormMain::btnTitleClick() { OpenTextStyle(slTitle); }
void TFormMain::btnCommentClick() { OpenTextStyle(slComment); }
void TFormMain::btnInfoClick() { OpenTextStyle(slInfo); }
void TFormMain::btnMaintainerClick() { OpenTextStyle(slMaintainer); }

void TFormMain::btnHTMLClick() {
  FSettings = CollectSettings();
  TSetHTML dialog(this, FIniPath, FSettings, FSettings.PageKind == pkLocal,
                  FolderBaseName(FSettings.SourceDirectory));
  // The page shows the style the dialog chose: both stay in step.
  if (dialog.exec() == QDialog::Accepted) tsHTML1->LoadStyleFrom(FSettings);
}

bool TFormMain::OpenDropped(const QStringList &paths) {
  if (FRunning || paths.isEmpty()) return false;
  const QFileInfo first(paths.front());
  if (first.isDir()) return SelectFolder(first.absoluteFilePath());
  const QString folder = first.absolutePath();
  if (!SelectFolder(folder)) return false;
  // The dropped photos of that folder, selected; the first of them current and previewed.
  FFileSelection->clear();
  int firstRow = -1;
  for (const QString &path : paths) {
    const QFileInfo file(path);
    if (file.absolutePath() != folder) continue;
    const int row = FFileList->RowOf(QFile::encodeName(file.fileName()).toStdString());
    if (row < 0) continue;
    FFileSelection->select(FFileList->index(row), QItemSelectionModel::Select);
    if (firstRow < 0) firstRow = row;
  }
  if (firstRow >= 0) {
    FFileSelection->setCurrentIndex(FFileList->index(firstRow), QItemSelectionModel::NoUpdate);
    FileListBox1Click();
  }
  return true;
}

void TFormMain::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  tsThumbnail->SetPanelRoom(size() - FDefaultSize);
}

bool TFormMain::TakeDrop(QDropEvent *event) {
  const Qt::DropAction action = DropActionFor(event->possibleActions(), event->proposedAction());
  if (FRunning || action == Qt::IgnoreAction || LocalPaths(event->mimeData()).isEmpty()) {
    event->ignore();
    return false;
  }
  event->setDropAction(action);
  event->accept();
  return true;
}

void TFormMain::dragEnterEvent(QDragEnterEvent *event) { TakeDrop(event); }
void TFormMain::dragMoveEvent(QDragMoveEvent *event) { TakeDrop(event); }

void TFormMain::dropEvent(QDropEvent *event) {
  if (!TakeDrop(event)) return;
  if (!OpenDropped(LocalPaths(event->mimeData()))) event->ignore();
}

void TFormMain::ComeForward() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void TFormMain::btnHelpClick() { OpenHelp(); }
void TFormMain::btnAboutClick() { ShowAbout(this); }
void TFormMain::btnExitClick() { close(); }

void TFormMain::btnStopClick() {
  if (FRunning) RequestStop(SIGINT);
}

QList<TFormPreview *> TFormMain::Viewers() const {
  QList<TFormPreview *> open;
  for (const QPointer<TFormPreview> &viewer : FViewers)
    if (viewer) open.append(viewer.data());
  return open;
}

void TFormMain::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A platform that frames the window as it shows it sends no move: the frame is known now.
  PlaceFrame();
  if (FShownOnce) return;
  FShownOnce = true;
  // The tree has its final height now: centre the stored folder before the first paint.
  tsThumbnail->CentreFolder();
}

void TFormMain::moveEvent(QMoveEvent *event) {
  QWidget::moveEvent(event);
  if (!FPlacing || !isVisible()) return;
  PlaceFrame();
}

void TFormMain::PlaceFrame() {
  // A window manager may frame the window after it was placed and put the client area
  // where the frame was meant to go: once the frame is known, put the frame there, with
  // the frame, title bar included, wholly on the screen.
  const QRect frame = frameGeometry();
  if (!FPlacing || frame == geometry()) return;
  FPlacing = false;
  const QRect wanted(FPlacedAt, frame.size());
  const QRect fitted = FitIntoArea(wanted, ScreenForFrame(wanted)->availableGeometry());
  if (fitted.size() != frame.size()) resize(size() - (frame.size() - fitted.size()));
  if (frame.topLeft() != fitted.topLeft()) move(fitted.topLeft());
}

void TFormMain::closeEvent(QCloseEvent *event) {
  if (FRunning) {
    // A run has no cancel: the window closes as soon as the run is done, and says so.
    FCloseRequested = true;
    setWindowTitle(tr("Lorvane — 作成が終わると閉じます"));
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
