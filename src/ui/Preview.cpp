#include "Preview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>

namespace lorvane {

namespace {
int gViewerCount = 0; // viewers opened since start, for the staggering

// The window pixels a side of that many picture pixels takes at the ratio.
int LogicalSide(int side, qreal ratio) { return int(std::ceil(side / ratio)); }
} // namespace

// A top-level window of its own (its own taskbar button, never kept above the main window);
// the owner keeps a list of its viewers and closes them with itself.
TFormPreview::TFormPreview(QWidget *owner) : QWidget(nullptr, Qt::Window), FOwner(owner) {
  setObjectName("FormPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("FormPreview"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName("ScrollBox");
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette pal = ScrollBox->palette();
  pal.setColor(QPalette::Window, Qt::black);
  ScrollBox->setPalette(pal);
  ScrollBox->setBackgroundRole(QPalette::Window);
  ScrollBox->setAutoFillBackground(true);
  Image = new QLabel;
  Image->setObjectName("Image");
  Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image->installEventFilter(this);
  ScrollBox->setWidget(Image);
  connect(&FDecode, &QFutureWatcher<QImage>::finished, this, &TFormPreview::Decoded);
}

QPoint TFormPreview::NextPlace() {
  int c = gViewerCount++;
  int captionHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  int iconWidth = 32;
  return QPoint(iconWidth * ((c / 7) + (c % 7)), captionHeight * ((c % 7) - ((c / 7) % 2)));
}

void TFormPreview::ShowPicture(const TFullPicture &picture, const QString &fileName) {
  FPicture = picture;
  FShownRatio = FRatio > 0 ? FRatio : devicePixelRatioF();
  // The title gives the picture's own size; the window is as large as it is on the screen.
  const int w = LogicalSide(FPicture.Width, FShownRatio);
  const int h = LogicalSide(FPicture.Height, FShownRatio);
  Image->setFixedSize(w, h);
  FDecoding = true;
  FDecode.setFuture(QtConcurrent::run([picture = FPicture] { return picture.Decode(); }));
  setWindowTitle(QStringLiteral("%1 (%2×%3)")
                     .arg(QFileInfo(fileName).fileName())
                     .arg(FPicture.Width)
                     .arg(FPicture.Height));

  QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  QPoint place = NextPlace();
  int top = std::max(0, place.y()); // every seventh step of the stagger would go above the work area
  int left = place.x();
  int clientHeight = h;
  int clientWidth = w;
  if (work.height() < h + top) {
    top = 0;
    clientHeight = work.height();
  }
  if (work.width() < w + left) {
    left = 0;
    clientWidth = work.width();
  }
  move(work.left() + left, work.top() + top);
  setFixedSize(clientWidth, clientHeight);
  ScrollBox->setGeometry(0, 0, clientWidth, clientHeight);
}

void TFormPreview::Decoded() {
  FDecoding = false;
  QPixmap pixmap = QPixmap::fromImage(FDecode.result());
  if (pixmap.isNull()) return;
  // One picture pixel to a device pixel: the pixmap says how many of its pixels make one
  // of the window's.
  pixmap.setDevicePixelRatio(FShownRatio);
  Image->setPixmap(pixmap);
}

bool TFormPreview::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Image) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      ImageMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
      return true;
    case QEvent::MouseMove:
      ImageMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      ImageMouseUp();
      return true;
    default:
      break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormPreview::ImageMouseDown(const QPoint &pos) {
  if (!FDragging) QApplication::setOverrideCursor(Qt::PointingHandCursor);
  FDragging = true;
  FDragX = pos.x();
  FDragY = pos.y();
}

void TFormPreview::ImageMouseMove(const QPoint &pos) {
  if (!FDragging) return;
  // Positions are in the picture's coordinates: scrolling moves the picture under the
  // mouse, so the grabbed point stays under the cursor without moving the anchor.
  QScrollBar *h = ScrollBox->horizontalScrollBar();
  QScrollBar *v = ScrollBox->verticalScrollBar();
  h->setValue(h->value() + FDragX - pos.x());
  v->setValue(v->value() + FDragY - pos.y());
  Image->repaint();
}

void TFormPreview::ImageMouseUp() {
  if (FDragging) QApplication::restoreOverrideCursor();
  FDragging = false;
}

void TFormPreview::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void TFormPreview::closeEvent(QCloseEvent *event) {
  ImageMouseUp(); // never leave the hand cursor behind
  event->accept();
  if (FOwner) FOwner->repaint();
}

} // namespace lorvane
