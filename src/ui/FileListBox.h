#pragma once
// The multi-select file list. Click() fires for a mouse click on an entry and for a
// change of the current entry by keyboard, not for selections made by the program.
// Each entry keeps its file name as the bytes on the disk and shows it readably: a name
// that is not UTF-8 is shown as CP932 where it can be.
#include <QListWidget>
#include <string>

namespace lorvane {

class TFileListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TFileListBox(QWidget *parent = nullptr);

  void AddFile(const std::string &name);
  // The file name (bytes on the disk) of an entry.
  static std::string FileName(const QListWidgetItem *item);

signals:
  void Click();

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

} // namespace lorvane
