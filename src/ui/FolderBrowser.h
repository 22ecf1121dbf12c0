#pragma once
// The output-folder browser: Qt's own folder dialog (not the desktop's, which cannot show
// a status line), folders only, with a line under it that always shows the full path of
// the highlighted folder (a new folder's under the name it was given), opened with the start
// folder highlighted and in view.
#include <QFileDialog>

class QLabel;

namespace lorvane {

// The folder the browser opens at: the output folder shown now, else the last folder accepted
// in the browser, else the source folder; the first of them that is a folder on disk. "" when
// none is.
QString ChooserStartFolder(const QString &outputFolder, const QString &lastAccepted,
                           const QString &sourceFolder);

class TFolderBrowser : public QFileDialog {
  Q_OBJECT
public:
  // An empty or missing start folder opens the browser at the user's home folder, with
  // nothing highlighted.
  TFolderBrowser(QWidget *parent, const QString &title, const QString &start);

  // The full path of the highlighted folder; with none highlighted, the folder shown,
  // which is what Choose then accepts.
  QString HighlightedPath() const;

  QLabel *stPath;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void Highlight(const QString &path);
  // The start folder highlighted again and in view, as long as the user has chosen no other:
  // the list fills, sorts and lays itself out after the browser opens.
  void KeepStartHighlighted();
  void ShowHighlighted(const QString &path);

  QString FStart; // the start folder to highlight; "" when there is none to highlight
};

} // namespace lorvane
