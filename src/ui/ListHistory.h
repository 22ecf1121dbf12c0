#pragma once
// The file list's undo: each change of its order or its selection, one step back at a time.
// Changes that come together (a drag across entries with the button held, a key, a sort)
// make one step. A newly filled list starts with none.
#include <QObject>
#include <string>
#include <vector>

class QItemSelectionModel;

namespace lorvane {

class TFileListModel;

class TListHistory : public QObject {
  Q_OBJECT
public:
  TListHistory(TFileListModel *model, QItemSelectionModel *selection, QObject *parent = nullptr);

  // Puts back the order, the selection and the current entry before the last change; false
  // when there is none.
  bool Undo();
  bool CanUndo() const { return FPending || !FSteps.empty(); }
  // Drops every step: the list as it is now is where undo stops, as after filling it (its
  // first order by date included).
  void Forget();

private:
  struct TState {
    std::vector<std::string> Order;
    std::vector<int> Selected; // rows in Order
    int Current = -1;
    bool operator==(const TState &) const = default;
  };
  TState Now() const;
  void Changed();
  // Once the mouse button is up: the changes since the last step make one.
  void Settle();
  void CloseStep();
  void Restore(const TState &state);

  TFileListModel *FModel;
  QItemSelectionModel *FSelection;
  std::vector<TState> FSteps;
  TState FLast;
  bool FPending = false;
  bool FRestoring = false;
};

} // namespace lorvane
