#pragma once
// The full-size viewer: one picture at one device pixel per picture pixel (on a scaled
// screen too), on black, scrolled by dragging it with any mouse button. The picture is read
// and decoded on a worker thread while the window is already up.
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "FullPicture.h"

class QLabel;
class QScrollArea;

namespace lorvane {

class TFormPreview : public QWidget {
  Q_OBJECT
public:
  // The owner (the main window) closes its viewers with itself.
  explicit TFormPreview(QWidget *owner);

  // Fills the viewer from its own copy of the picture; sets caption, size and place, and
  // starts decoding the picture.
  void ShowPicture(const TFullPicture &picture, const QString &fileName);
  // The picture is still being decoded.
  bool Decoding() const { return FDecoding; }
  // Device pixels per window pixel; the screen's unless set (before ShowPicture).
  void SetDevicePixelRatio(qreal ratio) { FRatio = ratio; }

  QScrollArea *ScrollBox;
  QLabel *Image;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  // Where the next viewer opens relative to the work area; successive viewers are
  // staggered down and to the right.
  static QPoint NextPlace();
  void Decoded();
  void ImageMouseDown(const QPoint &pos);
  void ImageMouseMove(const QPoint &pos);
  void ImageMouseUp();

  QPointer<QWidget> FOwner;
  TFullPicture FPicture;
  QFutureWatcher<QImage> FDecode;
  bool FDecoding = false; // until the decoded picture is taken here
  qreal FRatio = 0;
  qreal FShownRatio = 1;
  bool FDragging = false;
  int FDragX = 0;
  int FDragY = 0;
};

} // namespace lorvane
