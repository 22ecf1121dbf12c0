#pragma once
// The preview image: its picture at the top left, unscaled, in full colour also while the
// page around it is disabled during a run.
#include <QLabel>

namespace lorvane {

class TImageView : public QLabel {
  Q_OBJECT
public:
  explicit TImageView(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace lorvane
