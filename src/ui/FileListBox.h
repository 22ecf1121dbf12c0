#pragma once
// The multi-select file list. Click() fires for a mouse click on an entry and for a
// change of the current entry by keyboard, not for selections made by the program.
#include <QListWidget>

namespace lorvane {

class TFileListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TFileListBox(QWidget *parent = nullptr);

signals:
  void Click();

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

} // namespace lorvane
