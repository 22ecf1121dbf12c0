#pragma once
// The full-size viewer: one picture at one screen pixel per image pixel, on black,
// scrolled by dragging it with any mouse button.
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

  // Fills the viewer from its own copy of the picture; sets caption, size and place.
  void ShowPicture(const TFullPicture &picture, const QString &fileName);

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
  // Pictures up to 1600 pixels wide are decoded when shown; wider ones when first painted.
  void Decode();
  void ImageMouseDown(const QPoint &pos);
  void ImageMouseMove(const QPoint &pos);
  void ImageMouseUp();

  QPointer<QWidget> FOwner;
  TFullPicture FPicture;
  bool FDecoded = false;
  bool FDragging = false;
  int FDragX = 0;
  int FDragY = 0;
};

} // namespace lorvane
