#include "FolderBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QShowEvent>

namespace lorvane {

QString ChooserStartFolder(const QString &outputFolder, const QString &lastAccepted,
                           const QString &sourceFolder) {
  for (const QString &folder : {outputFolder, lastAccepted, sourceFolder})
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QString();
}

TFolderBrowser::TFolderBrowser(QWidget *parent, const QString &title, const QString &start)
    : QFileDialog(parent, title) {
  setObjectName("FolderBrowser");
  setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  setFileMode(QFileDialog::Directory);

  stPath = new QLabel(this);
  stPath->setObjectName("stPath");
  stPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Qt's own dialog lays itself out on a grid: the path goes on a row of its own below it.
  if (auto *grid = qobject_cast<QGridLayout *>(layout()))
    grid->addWidget(stPath, grid->rowCount(), 0, 1, grid->columnCount());

  connect(this, &QFileDialog::currentChanged, this, &TFolderBrowser::ShowHighlighted);
  connect(this, &QFileDialog::directoryEntered, this, [this] { ShowHighlighted(QString()); });

  const QFileInfo from(start);
  if (!start.isEmpty() && from.isDir()) {
    const QString path = from.absoluteFilePath();
    const QDir parentDir = from.dir();
    if (path == parentDir.absolutePath()) {
      setDirectory(path); // the root has no parent to highlight it in
    } else {
      setDirectory(parentDir.absolutePath());
      selectFile(path);
      FStart = path;
      Highlight(path);
      // The list fills from disk after the browser opens, and sorts after it fills: the start
      // folder stays highlighted, so that Choose at once accepts it, and in view.
      if (auto *model = findChild<QFileSystemModel *>()) {
        connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
          if (loaded == directory().absolutePath()) KeepStartHighlighted();
        });
        connect(model, &QAbstractItemModel::layoutChanged, this, &TFolderBrowser::KeepStartHighlighted);
      }
    }
  } else {
    // Not wherever the process happens to be.
    setDirectory(QDir::homePath());
  }
  ShowHighlighted(QString());
  // A new folder is made as "New Folder" and named in place: the line follows the rename.
  if (auto *model = findChild<QFileSystemModel *>())
    connect(model, &QFileSystemModel::fileRenamed, this,
            [this](const QString &folder, const QString &oldName, const QString &newName) {
              const QString before = QDir(folder).filePath(oldName);
              if (HighlightedPath() == QDir::toNativeSeparators(before))
                ShowHighlighted(QDir(folder).filePath(newName));
            });
}

void TFolderBrowser::showEvent(QShowEvent *event) {
  QFileDialog::showEvent(event);
  // Laid out now: the start folder can be scrolled to.
  KeepStartHighlighted();
}

void TFolderBrowser::KeepStartHighlighted() {
  if (FStart.isEmpty()) return;
  if (selectedFiles() != QStringList{FStart}) {
    FStart.clear(); // the user went elsewhere: leave the view alone from now on
    return;
  }
  Highlight(FStart);
}

void TFolderBrowser::Highlight(const QString &path) {
  // selectFile only names the folder in the name field; the list shows it highlighted too.
  auto *list = findChild<QListView *>(QStringLiteral("listView"));
  auto *model = findChild<QFileSystemModel *>();
  if (!list || !model || list->model() != model) return;
  const QModelIndex index = model->index(path);
  if (!index.isValid()) return;
  list->setCurrentIndex(index);
  list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The detail view shares the list's selection; whichever shows, the folder is in view.
  list->scrollTo(index);
  if (auto *tree = findChild<QAbstractItemView *>(QStringLiteral("treeView"))) tree->scrollTo(index);
}

QString TFolderBrowser::HighlightedPath() const { return stPath->text(); }

void TFolderBrowser::ShowHighlighted(const QString &path) {
  QString shown = path;
  if (shown.isEmpty()) {
    const QStringList selected = selectedFiles();
    shown = selected.isEmpty() ? directory().absolutePath() : selected.first();
  }
  stPath->setText(QDir::toNativeSeparators(shown));
}

} // namespace lorvane
