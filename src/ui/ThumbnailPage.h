#pragma once
// The thumbnail page: folder tree, file list, preview, list buttons and thumbnail options.
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTreeView;

namespace lorvane {

class TFileListBox;
class TFolderTreeModel;
class TSpinEdit;

class TThumbnailPage : public QWidget {
  Q_OBJECT
public:
  explicit TThumbnailPage(QWidget *parent = nullptr);

  // As narrow as the controls allow: the tree and the list start at their stored widths
  // instead of the wider default of a scrolled view.
  QSize sizeHint() const override;

  // Selects a folder in the tree; false when it names no folder.
  bool SelectFolder(const QString &path);
  // The path of the tree's selected node; "" when none.
  QString SelectedFolder() const;

  QWidget *plTop;
  QTreeView *ShellTreeView1;
  TFolderTreeModel *FolderModel;
  QSplitter *Splitter1;
  TFileListBox *FileListBox1;
  QFrame *plViewArea;
  QScrollArea *sbImageView;
  QLabel *ImageView;
  QLabel *plStatusBar;
  QPushButton *btnSelAll;
  QPushButton *btnView;
  QPushButton *btnUp;
  QPushButton *btnDown;
  QGroupBox *gbThumbSize;
  TSpinEdit *seSizeX;
  TSpinEdit *seSizeY;
  QCheckBox *cbQuality;
  TSpinEdit *seQuality;
  QCheckBox *cbSharp;
  QRadioButton *rbSharp1;
  QRadioButton *rbSharp2;
  QCheckBox *cbExact;
  QCheckBox *cbSet;
  QProgressBar *pbList;

signals:
  // The tree's selected node changed.
  void FolderChanged();
};

} // namespace lorvane
