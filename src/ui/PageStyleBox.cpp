#include "PageStyleBox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "PageStyles.h"
#include "SpinEdit.h"

namespace lorvane {

namespace {
// The range of the gallery's display box, as the settings clamp it.
constexpr int kDisplayMin = 160;
constexpr int kDisplayMax = 8192;

template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
} // namespace

TPageStyleBox::TPageStyleBox(QWidget *parent) : QGroupBox(tr("ページの形式"), parent) {
  setObjectName("gbStyle");
  rbTablePage = Named(new QRadioButton(tr("表のページ"), this), "rbTablePage");
  rbGalleryPage = Named(new QRadioButton(tr("ギャラリーページ"), this), "rbGalleryPage");
  auto *styles = new QButtonGroup(this);
  styles->addButton(rbTablePage);
  styles->addButton(rbGalleryPage);
  rbTablePage->setChecked(true);

  plDisplay = Named(new QWidget(this), "plDisplay");
  seDisplayX = Named(new TSpinEdit(kDisplayMin, kDisplayMax, DefaultDisplayBox, plDisplay), "seDisplayX");
  seDisplayY = Named(new TSpinEdit(kDisplayMin, kDisplayMax, DefaultDisplayBox, plDisplay), "seDisplayY");
  seDisplayX->setAccessibleName(tr("表示用画像の幅"));
  seDisplayY->setAccessibleName(tr("表示用画像の高さ"));
  for (TSpinEdit *field : {seDisplayX, seDisplayY}) {
    field->setFixedWidth(64);
    field->setToolTip(QStringLiteral("%1 - %2").arg(kDisplayMin).arg(kDisplayMax));
  }
  auto *display = new QHBoxLayout(plDisplay);
  display->setContentsMargins(20, 0, 0, 0);
  display->addWidget(new QLabel(tr("表示用画像の大きさ："), plDisplay));
  display->addWidget(seDisplayX);
  display->addWidget(new QLabel(QStringLiteral("×"), plDisplay));
  display->addWidget(seDisplayY);
  display->addWidget(new QLabel(tr("ピクセル以内"), plDisplay));
  display->addStretch(1);

  auto *choice = new QHBoxLayout;
  choice->addWidget(rbTablePage);
  choice->addWidget(rbGalleryPage);
  choice->addStretch(1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(choice);
  layout->addWidget(plDisplay);

  // toggled: the enabling follows the choice however it is made, filling included.
  connect(rbGalleryPage, &QRadioButton::toggled, this, [this] {
    ApplyStyle();
    emit StyleChanged();
  });
  ApplyStyle();
}

void TPageStyleBox::LoadFrom(const TAlbumSettings &s) {
  (s.PageStyle == psGallery ? rbGalleryPage : rbTablePage)->setChecked(true);
  seDisplayX->setValue(s.DisplaySizeX);
  seDisplayY->setValue(s.DisplaySizeY);
  seDisplayX->SetFallback(s.DisplaySizeX);
  seDisplayY->SetFallback(s.DisplaySizeY);
  ApplyStyle();
}

void TPageStyleBox::StoreTo(TAlbumSettings &s) const {
  s.PageStyle = Style();
  s.DisplaySizeX = seDisplayX->ClampedValue();
  s.DisplaySizeY = seDisplayY->ClampedValue();
}

TPageStyle TPageStyleBox::Style() const { return rbGalleryPage->isChecked() ? psGallery : psTable; }

void TPageStyleBox::ApplyStyle() {
  plDisplay->setEnabled(PageStyleEntry(Style()).Uses(TBoxRule::DisplayBox));
}

} // namespace lorvane
