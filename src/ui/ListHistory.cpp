#include "ListHistory.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTimer>
#include <unordered_map>

#include "FileListModel.h"

namespace lorvane {

namespace {
constexpr size_t MaxSteps = 200;
}

TListHistory::TListHistory(TFileListModel *model, QItemSelectionModel *selection, QObject *parent)
    : QObject(parent), FModel(model), FSelection(selection) {
  connect(selection, &QItemSelectionModel::selectionChanged, this, &TListHistory::Changed);
  // A new order is a step of its own, apart from a selection made just before it.
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &TListHistory::CloseStep);
  connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &TListHistory::CloseStep);
  connect(model, &QAbstractItemModel::layoutChanged, this, &TListHistory::Changed);
  connect(model, &QAbstractItemModel::rowsMoved, this, &TListHistory::Changed);
  connect(model, &QAbstractItemModel::modelReset, this, &TListHistory::Forget);
  FLast = Now();
}

TListHistory::TState TListHistory::Now() const {
  TState state;
  state.Order = FModel->FileNames();
  for (const QModelIndex &index : FSelection->selectedRows())
    state.Selected.push_back(index.row());
  std::sort(state.Selected.begin(), state.Selected.end());
  state.Current = FSelection->currentIndex().isValid() ? FSelection->currentIndex().row() : -1;
  return state;
}

void TListHistory::Changed() {
  if (FRestoring || FPending) return;
  FPending = true;
  QTimer::singleShot(0, this, &TListHistory::Settle);
}

void TListHistory::Settle() {
  if (!FPending) return;
  // A selection being dragged out is one step, however many entries it passes.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    QTimer::singleShot(50, this, &TListHistory::Settle);
    return;
  }
  CloseStep();
}

void TListHistory::CloseStep() {
  if (FRestoring || !FPending) return;
  FPending = false;
  TState now = Now();
  if (now.Order != FLast.Order || now.Selected != FLast.Selected) { // not only the focus moved
    FSteps.push_back(std::move(FLast));
    if (FSteps.size() > MaxSteps) FSteps.erase(FSteps.begin());
  }
  FLast = std::move(now);
}

bool TListHistory::Undo() {
  CloseStep();
  if (FPending || FSteps.empty()) return false;
  TState state = std::move(FSteps.back());
  FSteps.pop_back();
  Restore(state);
  FLast = Now();
  return true;
}

void TListHistory::Restore(const TState &state) {
  std::unordered_map<std::string, int> rowOf;
  for (int i = 0; i < FModel->Count(); ++i)
    rowOf.emplace(FModel->FileName(i), i);
  std::vector<int> order;
  order.reserve(state.Order.size());
  for (const std::string &name : state.Order) {
    const auto it = rowOf.find(name);
    if (it == rowOf.end()) return; // not this list's entries
    order.push_back(it->second);
  }
  FRestoring = true;
  FModel->Reorder(order);
  QItemSelection selection;
  for (size_t i = 0; i < state.Selected.size();) {
    size_t j = i;
    while (j + 1 < state.Selected.size() && state.Selected[j + 1] == state.Selected[j] + 1)
      ++j;
    selection.select(FModel->index(state.Selected[i]), FModel->index(state.Selected[j]));
    i = j + 1;
  }
  if (state.Current >= 0)
    FSelection->setCurrentIndex(FModel->index(state.Current), QItemSelectionModel::NoUpdate);
  FSelection->select(selection, QItemSelectionModel::ClearAndSelect);
  FRestoring = false;
}

void TListHistory::Forget() {
  FSteps.clear();
  FPending = false;
  FLast = Now();
}

} // namespace lorvane
