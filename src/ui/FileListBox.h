#pragma once
// The multi-select file list: a view of a TFileListModel. Click() fires for a mouse click
// on an entry and for a change of the current entry or the selection by keyboard, not for
// selections made by the program.
#include <QListView>

namespace lorvane {

class TFileListBox : public QListView {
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
