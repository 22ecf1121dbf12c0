#include "FileGridBox.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ClipNames.h"
#include "FileListModel.h"
#include "ThumbnailCache.h"

namespace lorvane {

namespace {

// The cells of a row share the width between them: as many of about the preferred width as
// fit, and two of at least the narrowest where one would fill a narrow list alone.
constexpr int PreferredCellWidth = 120;
constexpr int MinCellWidth = 72;
// The room around the picture and its name.
constexpr int CellPadding = 4;

// Draws a cell: the thumbnail fitted into the square above the name, or a placeholder.
class TThumbnailDelegate : public QStyledItemDelegate {
public:
  TThumbnailDelegate(TThumbnailCache *cache, QListView *view) : QStyledItemDelegate(view), FCache(cache) {}

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
    return static_cast<QListView *>(parent())->gridSize();
  }

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell's background as the style draws a hovered item; a selected cell is filled
    // whole, picture and name, as styles that highlight only the text would leave it bare.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : opt.state & QStyle::State_Active   ? QPalette::Active
                                                                            : QPalette::Inactive;
    if (opt.state & QStyle::State_Selected)
      painter->fillRect(opt.rect.adjusted(1, 1, -1, -1), opt.palette.brush(group, QPalette::Highlight));

    const QRect cell = opt.rect.adjusted(CellPadding, CellPadding, -CellPadding, -CellPadding);
    const int textHeight = opt.fontMetrics.height();
    const int side = std::max(8, std::min(cell.width(), cell.height() - textHeight - CellPadding));
    const QRect square(cell.left() + (cell.width() - side) / 2, cell.top(), side, side);
    const QByteArray bytes = index.data(TFileListModel::FileNameRole).toByteArray();
    const std::string fileName(bytes.constData(), size_t(bytes.size()));
    const bool clip = IsClipName(fileName);
    const QImage *image = FCache->Find(fileName);
    if (image) {
      QSize fitted = image->size().scaled(square.size(), Qt::KeepAspectRatio);
      // Never larger than made: a small picture stays sharp.
      if (fitted.width() > image->width() / image->devicePixelRatio())
        fitted = (QSizeF(image->size()) / image->devicePixelRatio()).toSize();
      // On the square's floor, so that every name sits right under its picture.
      const QRect target(square.left() + (square.width() - fitted.width()) / 2,
                         square.bottom() + 1 - fitted.height(), fitted.width(), fitted.height());
      painter->save();
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->drawImage(target, *image);
      painter->restore();
      if (clip) DrawPlayMark(painter, target);
    } else {
      const TThumbnailCache::TState state = FCache->State(fileName);
      if (state == TThumbnailCache::tsMissing) FCache->Request(fileName);
      DrawPlaceholder(painter, style, square, opt, state == TThumbnailCache::tsFailed, clip);
    }

    const QRect textRect(cell.left(), square.bottom() + 1 + CellPadding / 2, cell.width(), textHeight);
    // Cut at its start: the end (a camera's number, the extension) tells a folder's names apart.
    const QString name =
        opt.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideLeft, textRect.width());
    painter->save();
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, name);
    painter->restore();
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(opt);
      focus.rect = opt.rect.adjusted(1, 1, -1, -1);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

private:
  // A light square with the kind's icon; a file that gave no thumbnail shows a warning.
  static void DrawPlaceholder(QPainter *painter, QStyle *style, const QRect &square,
                              const QStyleOptionViewItem &opt, bool failed, bool clip) {
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Mid));
    painter->setBrush(opt.palette.color(QPalette::AlternateBase));
    painter->drawRect(square.adjusted(0, 0, -1, -1));
    const QStyle::StandardPixmap kind = failed ? QStyle::SP_MessageBoxWarning
                                        : clip ? QStyle::SP_MediaPlay
                                               : QStyle::SP_FileIcon;
    const int iconSide = std::min(32, square.width() / 2);
    const QRect iconRect(square.center().x() - iconSide / 2 + 1, square.center().y() - iconSide / 2 + 1,
                         iconSide, iconSide);
    style->standardIcon(kind, &opt, opt.widget)
        .paint(painter, iconRect, Qt::AlignCenter, failed ? QIcon::Normal : QIcon::Disabled);
    painter->restore();
  }

  // A clip's poster carries a play triangle in its lower left corner.
  static void DrawPlayMark(QPainter *painter, const QRect &picture) {
    const int side = std::clamp(picture.height() / 4, 8, 20);
    const QRect mark(picture.left() + 3, picture.bottom() - side - 2, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 140));
    painter->drawEllipse(mark);
    const QPointF triangle[] = {QPointF(mark.left() + side * 0.38, mark.top() + side * 0.28),
                                QPointF(mark.left() + side * 0.38, mark.top() + side * 0.72),
                                QPointF(mark.left() + side * 0.76, mark.top() + side * 0.5)};
    painter->setBrush(Qt::white);
    painter->drawPolygon(triangle, 3);
    painter->restore();
  }

  TThumbnailCache *FCache;
};

} // namespace

TFileGridBox::TFileGridBox(TThumbnailCache *cache, QWidget *parent) : TFileListBox(parent), FCache(cache) {
  setViewMode(QListView::IconMode);
  // The cells keep the list's order; a drag reorders the entries, not the cells. A static
  // icon view turns dragging off: it comes back on as the list has it.
  setMovement(QListView::Static);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  viewport()->setAcceptDrops(true);
  setDefaultDropAction(Qt::MoveAction);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setSpacing(0);
  setUniformItemSizes(true);
  setSelectionRectVisible(true);
  setWordWrap(false);
  // The grid draws its own marker between two cells; the list's line lies across a cell.
  setDropIndicatorShown(false);
  setItemDelegate(new TThumbnailDelegate(cache, this));
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Scrolled past, the cells asked for and not begun are asked for again only if seen.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FCache->DropWaiting(); });
  connect(cache, &TThumbnailCache::Ready, this, [this] {
    if (isVisible()) viewport()->update();
  });
  FitGrid();
}

// The cells share the width, the picture's square no larger than the thumbnails are made. The scroll bar's
// room is always left, so that the bar coming or going never changes the grid.
void TFileGridBox::FitGrid() {
  // A pixel less than the viewport: the view wraps a row whose cells would reach its edge.
  const int room =
      std::max(MinCellWidth, width() - 2 * frameWidth() -
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 1);
  const int columns = std::max({1, room / PreferredCellWidth, room / MinCellWidth >= 2 ? 2 : 1});
  FColumns = columns;
  const int cellWidth = room / columns;
  const int side = std::min(TFileGridBox::PictureSide, cellWidth - 2 * CellPadding);
  const QSize grid(cellWidth, side + fontMetrics().height() + 3 * CellPadding + CellPadding / 2);
  if (grid != gridSize()) setGridSize(grid);
}

void TFileGridBox::resizeEvent(QResizeEvent *event) {
  FitGrid();
  TFileListBox::resizeEvent(event);
}

void TFileGridBox::paintEvent(QPaintEvent *event) {
  FCache->NewFrame();
  TFileListBox::paintEvent(event);
  if (FDropRow < 0 || !model()) return;
  // A line in the gap before the cell the entries go before, or after the last one; in a
  // single column, across the gap above it. In the text's colour, which shows on a selected
  // cell as on any other.
  const int count = model()->rowCount();
  if (count == 0) return;
  const bool after = FDropRow >= count;
  const QRect cell = visualRect(model()->index(after ? count - 1 : FDropRow, 0));
  QPainter painter(viewport());
  const QColor ink = palette().color(QPalette::Text);
  if (FColumns == 1) {
    const int y = after ? cell.bottom() : cell.top();
    painter.fillRect(QRect(cell.left() + 2, y - 1, cell.width() - 4, 3), ink);
  } else {
    const int x = after ? cell.right() : cell.left();
    painter.fillRect(QRect(x - 1, cell.top() + 2, 3, cell.height() - 4), ink);
  }
}

int TFileGridBox::DropRow(QPoint at) const {
  const QModelIndex index = indexAt(at);
  // The half of a cell after its middle: the right one, or the lower one in a single column.
  if (index.isValid()) {
    const QPoint middle = visualRect(index).center();
    return (FColumns == 1 ? middle.y() < at.y() : middle.x() < at.x()) ? index.row() + 1 : index.row();
  }
  const int count = model() ? model()->rowCount() : 0;
  if (count == 0 || at.y() < 0) return 0;
  // Beside the cells of a row that does not fill the width: after its last cell.
  for (int row = count - 1; row >= 0; --row) {
    const QRect cell = visualRect(model()->index(row, 0));
    if (at.y() >= cell.top() && at.y() <= cell.bottom() && at.x() > cell.right()) return row + 1;
    if (at.y() > cell.bottom()) return row + 1;
  }
  return 0;
}

void TFileGridBox::SetDropRow(int row) {
  if (row == FDropRow) return;
  FDropRow = row;
  viewport()->update();
}

// The plain item view's drag: the icon view's own one moves the cells about instead.
void TFileGridBox::startDrag(Qt::DropActions supportedActions) {
  QAbstractItemView::startDrag(supportedActions);
  SetDropRow(-1);
}

void TFileGridBox::dragMoveEvent(QDragMoveEvent *event) {
  if (TFileListModel::DraggedRows(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  QAbstractItemView::dragMoveEvent(event); // scrolls near the edges
  SetDropRow(DropRow(event->position().toPoint()));
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TFileGridBox::dragLeaveEvent(QDragLeaveEvent *event) {
  SetDropRow(-1);
  QAbstractItemView::dragLeaveEvent(event);
}

void TFileGridBox::dropEvent(QDropEvent *event) {
  SetDropRow(-1);
  TFileListBox::dropEvent(event);
}

} // namespace lorvane
