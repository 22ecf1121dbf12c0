#pragma once
// The main window: it holds the settings and the three pages and wires them together.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FolderItems.h"
#include "FullPicture.h"
#include "MainView.h"
#include "RunHost.h"
#include "Thumbnail.h"

class QItemSelectionModel;
class QPushButton;
class QThread;
class QTabWidget;

namespace lorvane {

class THtmlBasicPage;
class THtmlColorPage;
class TThumbnailPage;
class TFormPreview;
class TFileListModel;
class TListHistory;
class TPreviewLoader;

class TFormMain : public QWidget, public TMainView {
  Q_OBJECT
public:
  // iniPath: the settings file this window loads from and saves to.
  explicit TFormMain(std::string iniPath, QWidget *parent = nullptr);
  ~TFormMain() override;

  const TAlbumSettings &Settings() const { return FSettings; }
  const std::string &IniPath() const { return FIniPath; }
  const TFullPicture &ImageFull() const { return FImageFull; }
  // The settings as the controls show them now.
  TAlbumSettings CollectSettings();
  // The output folder: the text of etHTMLDir.
  QString OutputFolder() const;
  // The file list's entries in list order with their selection.
  std::vector<TListEntry> ListEntries() const;
  // The file list and its selection, which the list on the thumbnail page shows.
  TFileListModel &FileList() const { return *FFileList; }
  QItemSelectionModel &FileSelection() const { return *FFileSelection; }
  // Selects a folder in the tree, which shows its photos in the list; false when it names
  // no folder.
  bool SelectFolder(const QString &path);
  // The tree's selected folder; "" when none.
  QString SelectedFolder() const;

  // Asks for the preview of one file, made off this thread; it shows once made, unless
  // another was asked for meanwhile.
  void PreviewFile(const std::string &fileName);
  // A preview is being made.
  bool PreviewPending() const;
  // What makes the preview's thumbnails (the item's own maker unless replaced).
  void SetPreviewMaker(std::function<TThumbnailResult(const std::string &, const TThumbnailOptions &)> maker);

  // The view a run talks to.
  void ShowThumbnailPage() override;
  void SetControlsEnabled(bool on) override;
  void SetStatusText(const QString &text) override;
  void SetStatusTextLater(const QString &text) override;
  void SetProgressRange(int min, int max) override;
  void SetProgressPosition(int position) override;
  void SetProgressText(const QString &text) override;
  // Shows a made thumbnail: preview, full picture and status text. False when the result
  // failed (nothing changes) or the full picture could not be read back.
  bool ShowThumbnail(const TThumbnailResult &result, bool withStatus = true) override;
  QWidget *DialogOwner() override { return this; }
  void Activate() override { activateWindow(); }

  // Event handlers, public so tests can drive them as the events would.
  void ShellTreeView1Change();
  void FileListBox1Click();
  void btnSelAllClick();
  void btnViewClick();
  void btnUpClick();
  void btnDownClick();
  // The selected entries to the top or the bottom of the list, in their order.
  void btnTopClick();
  void btnBottomClick();
  void SortByNameClick();
  // Reads the dates taken away from the window's thread; the list is sorted once all are
  // read (ListSorted).
  void SortByDateClick();
  // Ctrl+Z: the order and selection before their last change.
  void ListUndoClick();
  void seSizeXExit();
  void seSizeYExit();
  void btnSaveClick();
  void btnExitClick();
  // Asks the run to stop (Escape too): the earlier album stays, as after SIGINT.
  void btnStopClick();
  void btnHTMLClick();
  void btnTitleClick();
  void btnCommentClick();
  void btnInfoClick();
  void btnMaintainerClick();
  void btnHelpClick();
  void btnAboutClick();
  // The buttons beside the status line after a run: its page, its output folder.
  void btnOpenPageClick();
  void btnOpenFolderClick();
  void ApplyEnablingRules();

  // Opens what was dropped on the window: a folder in the tree; photos in their folder,
  // selected. False when nothing could be opened.
  bool OpenDropped(const QStringList &paths);
  // Un-minimised, raised and active, as a second start asks.
  void ComeForward();

  // The viewers now open.
  QList<TFormPreview *> Viewers() const;
  // Whether the dates for a sort by date are being read.
  bool SortingByDate() const { return FDateReader != nullptr; }
  // Whether a generation run is under way.
  bool Running() const { return FRunning; }
  // How long a run's copy of the originals goes before its progress box (and its Cancel)
  // shows, in milliseconds.
  void SetCopyProgressDelay(qint64 ms) { FCopyProgressDelay = ms; }
  // Where a run's time comes from (milliseconds, steady); a steady clock when empty.
  void SetRunClock(std::function<qint64()> now) { FRunClock = std::move(now); }

signals:
  // A sort by date has put the list in order (or found it changed and left it).
  void ListSorted();

protected:
  void closeEvent(QCloseEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  // Accepts a drag of local files as a copy or a link, never as a move; false when refused.
  bool TakeDrop(QDropEvent *event);
  void FormCreate();
  // Puts the frame where it was placed, wholly on the screen, once it is known.
  void PlaceFrame();
  void SettingsToControls();
  void OpenTextStyle(TStyledLine line);
  // Fills the list with the folder's items by name; under [Make] Order=date it takes their
  // order by date once the dates are read, as part of the filling (no step to undo).
  void FillFileList(const QString &folder);
  // Reads the dates of the list's entries away from the window's thread, then sorts the list
  // by them: filling, only while it is still as it was filled.
  void SortByDate(bool filling);
  // The status line's word that a run is done: how many photos the page shows, in how long.
  void ShowRunFinished(int photos, qint64 milliseconds, const std::string &page,
                       const std::string &outputFolder);
  // The status line's word that a run made no item at all.
  void ShowNothingMade(int selected);
  void MoveCurrent(int delta);
  void MoveSelectedTo(bool top);
  void UpdateCounts();
  void CheckSize(bool width, const QString &axis);
  int CurrentRow() const;
  int SelectedCount() const;

  QTabWidget *PageControl1;
  TThumbnailPage *tsThumbnail;
  THtmlBasicPage *tsHTML1;
  THtmlColorPage *tsHTML2;
  QPushButton *btnSave;
  QPushButton *btnHelp;
  QPushButton *btnAbout;
  QPushButton *btnExit;
  // Shown while a run makes the album, in place of the buttons it disables.
  QPushButton *btnStop;
  TFileListModel *FFileList;
  QItemSelectionModel *FFileSelection;
  TListHistory *FHistory;
  TPreviewLoader *FPreviewLoader;
  QThread *FDateReader = nullptr;
  // A list filled while the dates of another were being read waits for its own.
  bool FSortFilledList = false;

  std::string FIniPath;
  TAlbumSettings FSettings;
  TFullPicture FImageFull;
  QString FShownFolder;
  // The shown folder's files that are no item, from the scan that filled the list.
  std::vector<TLeftOutFile> FShownLeftOut;
  // What the last run made, for the buttons beside the status line.
  QString FFinishedPage;
  QString FFinishedFolder;
  QList<QPointer<TFormPreview>> FViewers;
  bool FRunning = false;
  qint64 FCopyProgressDelay = 500;
  std::function<qint64()> FRunClock;
  bool FSaved = false;
  bool FCloseRequested = false;
  // Where the frame was placed at start, until the window manager has framed the window.
  QPoint FPlacedAt;
  QSize FDefaultSize;
  bool FPlacing = false;
  bool FShownOnce = false;
};

} // namespace lorvane
