#pragma once
// The thumbnail page: folder tree, file list, preview, list buttons and thumbnail options.
#include <QImage>
#include <QWidget>

#include "AlbumSettings.h"
#include "Thumbnail.h"

class QCheckBox;
class QItemSelectionModel;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace lorvane {

class TFileGridBox;
class TFileListBox;
class TFileListModel;
class TThumbnailCache;
class TFolderTreeModel;
class TSpinEdit;
class TStatusLine;

class TThumbnailPage : public QWidget {
  Q_OBJECT
public:
  explicit TThumbnailPage(QWidget *parent = nullptr);

  // As narrow as the controls allow: the tree and the list start at their stored widths
  // instead of the wider default of a scrolled view.
  QSize sizeHint() const override;

  // Its part of the settings: the tree and list widths, the list's view and the thumbnail
  // options.
  void LoadFrom(const TAlbumSettings &s);
  void StoreTo(TAlbumSettings &s) const;
  // Quality follows its switch, the two strengths follow theirs.
  void ApplyEnablingRules();
  // The box and sharpening the options ask for now.
  TThumbnailOptions ThumbnailOptions() const;
  // The thumbnail box's field for one axis: its value as typed, a new value, the focus.
  int ThumbSize(bool width) const;
  void SetThumbSize(bool width, int value);
  void FocusThumbSize(bool width);

  // The file list shows these entries and this selection, both owned by the caller, in
  // either of its views.
  void SetFileList(TFileListModel *model, QItemSelectionModel *selection);
  // The entries are the files of this folder (before they are set): the thumbnails are its.
  void ShowThumbnailsOf(const QString &folder);
  // The file list as a grid of thumbnails, or as the list of names. The current entry stays
  // in view, and the focus goes with the view.
  void SetThumbnailView(bool on);
  bool ThumbnailView() const;
  TThumbnailCache &Thumbnails() const { return *FThumbnails; }

  // Selects a folder in the tree; false when it names no folder.
  bool SelectFolder(const QString &path);
  // The path of the tree's selected node; "" when none.
  QString SelectedFolder() const;
  // Keeps the tree's current folder in view.
  void ScrollToFolder();
  void CentreFolder();
  void FocusTree();
  // The window is this much larger than its default size (smaller when negative): the tree
  // and the list share it. At the default size they have the widths stored for them.
  void SetPanelRoom(QSize extra);
  // Opens the tree's current folder.
  void ExpandFolder();

  // Sizes the preview to the thumbnail box; kept when the picture then cannot be read.
  void FitPreviewBox();
  // The preview, its area fitted to the thumbnail's shape (a gallery's row thumbnail is
  // wider than the box); one wider than the page leaves the area beside the options is shown
  // scaled down to fit, and again when the window is resized.
  void ShowPreview(const QImage &image);
  void ClearPreview();
  // The status line; shown at once unless paintNow is false, then at the next paint.
  void SetStatusText(const QString &text, bool paintNow = true);
  // Its whole text, however much of it the line has room for.
  QString StatusText() const;
  // Beside the status line: how many entries the list holds, how many are selected and
  // how many of those are videos.
  void SetCounts(int items, int selected, int videos);
  // With sub-folders on: what the run will take, the top's selection and every sub-album.
  void SetTreeCounts(int photos, int folders);
  bool SubFoldersOn() const;
  // The line that says a run is done, with the buttons that open its page (when it made
  // one, else page is "") and its folder, until the next text replaces it.
  void ShowRunFinished(const QString &text, const QString &page, const QString &folder);
  void SetProgressRange(int min, int max);
  // A position below the range's start empties the bar and takes its text away.
  void SetProgressPosition(int position);
  // The words on the bar ("3 / 40 — 残り約 20 秒"), until the bar is emptied.
  void SetProgressText(const QString &text);

signals:
  // The tree's selected node changed.
  void FolderChanged();
  void ListClick();
  void SelAllClick();
  void ViewClick();
  void UpClick();
  void DownClick();
  void TopClick();
  void BottomClick();
  void SortByNameClick();
  void SortByDateClick();
  // "Include sub-folders" was ticked or cleared.
  void SubFoldersClick();
  // Ctrl+Z in the list.
  void UndoClick();
  void SizeExit(bool width);
  void OpenPageClick();
  void OpenFolderClick();

private:
  void ShowOpenButtons(bool page, bool folder);
  // The preview's scroll box at that size, its area around it (never below its own size).
  void FitPreviewArea(QSize size);
  // The shown thumbnail, scaled down when wider than the room the page leaves it; drawn
  // again when its size changes or when fresh.
  void FitShownPreview(bool fresh);
  // The widest the preview's picture may be beside the options column.
  int PreviewRoom() const;
  // The pane of the file list: the toggle of its two views above the view shown.
  QWidget *CreateFileViews(QWidget *parent);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *plTop;
  QTreeView *ShellTreeView1;
  TFolderTreeModel *FolderModel;
  QSplitter *Splitter1;
  TFileListBox *FileListBox1;
  TFileGridBox *FileThumbBox1;
  QStackedWidget *nbFileViews;
  QToolButton *btnListView;
  QToolButton *btnThumbView;
  TThumbnailCache *FThumbnails;
  QFrame *plViewArea;
  QScrollArea *sbImageView;
  QLabel *ImageView;
  TStatusLine *plStatusBar;
  QLabel *plCounts;
  QPushButton *btnOpenPage;
  QPushButton *btnOpenFolder;
  QPushButton *btnSelAll;
  QPushButton *btnView;
  QPushButton *btnUp;
  QPushButton *btnDown;
  QPushButton *btnTop;
  QPushButton *btnBottom;
  QPushButton *btnSort;
  QMenu *pmSort;
  QGroupBox *gbThumbSize;
  TSpinEdit *seSizeX;
  TSpinEdit *seSizeY;
  QCheckBox *cbQuality;
  TSpinEdit *seQuality;
  QCheckBox *cbSharp;
  QRadioButton *rbSharp1;
  QRadioButton *rbSharp2;
  QCheckBox *cbExact;
  QCheckBox *cbSubFolders; // the folders below the list's folder, each a sub-album
  QCheckBox *cbSet;
  QProgressBar *pbList;
  QLayout *FOptions = nullptr; // the column beside the preview
  int FMiddleSpacing = 0;
  QImage FPreview; // the thumbnail shown, as made
};

} // namespace lorvane
