#include "FolderBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListView>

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
      Highlight(path);
      // The list fills from disk after the browser opens: the start folder stays highlighted,
      // so that Choose at once accepts it.
      if (auto *model = findChild<QFileSystemModel *>())
        connect(model, &QFileSystemModel::directoryLoaded, this, [this, path](const QString &loaded) {
          if (loaded == directory().absolutePath() && selectedFiles() == QStringList{path}) Highlight(path);
        });
    }
  } else {
    // Not wherever the process happens to be.
    setDirectory(QDir::homePath());
  }
  ShowHighlighted(QString());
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
  list->scrollTo(index);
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
