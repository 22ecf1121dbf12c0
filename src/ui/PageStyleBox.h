#pragma once
// The page style (table or gallery) and the gallery's display box, as one group: the main
// window's HTML page shows it, and so does the HTML-file dialog, each from the same settings.
#include <QGroupBox>

#include "AlbumSettings.h"

class QRadioButton;

namespace lorvane {

class TSpinEdit;

class TPageStyleBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TPageStyleBox(QWidget *parent = nullptr);

  // The style and the display box; a display field emptied or not a number gives back the
  // size it was filled with.
  void LoadFrom(const TAlbumSettings &s);
  void StoreTo(TAlbumSettings &s) const;
  TPageStyle Style() const;

  QRadioButton *rbTablePage;
  QRadioButton *rbGalleryPage;
  QWidget *plDisplay; // the display box's row, enabled with a style that has display images
  TSpinEdit *seDisplayX;
  TSpinEdit *seDisplayY;

signals:
  // The choice changed, by the user or by LoadFrom.
  void StyleChanged();

private:
  void ApplyStyle();
};

} // namespace lorvane
