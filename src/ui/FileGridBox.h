#pragma once
// The file list as a grid of thumbnails with their names: a second view of the same
// entries and the same selection as the list of names, with its clicks, keys, drags and
// rules. A thumbnail is asked for when its cell is drawn and shows once it is made; until
// then, and for a file that gives none, a placeholder stands in its place.
//
// Dragged entries go between two cells, a line at the left of the cell they go before
// showing where (above it, in a grid of one column).
#include "FileListBox.h"

namespace lorvane {

class TThumbnailCache;

class TFileGridBox : public TFileListBox {
  Q_OBJECT
public:
  // The side of a cell's picture at most, in pixels: the cache makes thumbnails that size
  // (times the screen's pixel ratio).
  static constexpr int PictureSide = 128;

  // The cache is the caller's and outlives the view.
  explicit TFileGridBox(TThumbnailCache *cache, QWidget *parent = nullptr);

  int DropRow(QPoint at) const override;
  TThumbnailCache &Cache() const { return *FCache; }
  // The row the drop marker stands before; -1 while nothing is dragged over the grid.
  int DropMarkerRow() const { return FDropRow; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void FitGrid();
  void SetDropRow(int row);

  TThumbnailCache *FCache;
  int FDropRow = -1;
  int FColumns = 1;
};

} // namespace lorvane
