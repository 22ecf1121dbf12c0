#pragma once
// The basic HTML page: the page file's kind and borders, the page style with the gallery's
// display box, title, comment, layout, per-image information and the maintainer line.
#include <QWidget>

#include "AlbumSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lorvane {

class TPageStyleBox;
class TSpinEdit;

class THtmlBasicPage : public QWidget {
  Q_OBJECT
public:
  explicit THtmlBasicPage(QWidget *parent = nullptr);

  // Its part of the settings: page kind, borders, texts, layout and the information shown.
  void LoadFrom(const TAlbumSettings &s);
  void StoreTo(TAlbumSettings &s) const;
  // The kinds and options follow the HTML switch, each width its border switch.
  void ApplyEnablingRules();
  void SetTitle(const QString &title);
  // The page style and the display box alone, as the HTML-file dialog left them.
  void LoadStyleFrom(const TAlbumSettings &s);

signals:
  void HTMLOptionsClick();
  // One of the four text-style buttons.
  void TextStyleClick(TStyledLine line);

private:
  QGroupBox *gbHTMLFile;
  QCheckBox *cbHTML;
  QRadioButton *rbHTML;
  QRadioButton *rbCDR;
  QRadioButton *rbLocal;
  QCheckBox *cbTable;
  QLabel *lblBorder;
  TSpinEdit *seBorder;
  QCheckBox *cbImageBorder;
  QLabel *lblImageBorder;
  TSpinEdit *seImageBorder;
  QPushButton *btnHTML;
  TPageStyleBox *gbStyle;
  QGroupBox *gbTitle;
  QLineEdit *etTitle;
  QPushButton *btnTitle;
  QGroupBox *gbComment;
  QLineEdit *etComment;
  QPushButton *btnComment;
  QGroupBox *gbLayout;
  TSpinEdit *seColumn;
  TSpinEdit *seRow;
  QGroupBox *gbInfo;
  QCheckBox *cbName;
  QCheckBox *cbPictureSize;
  QCheckBox *cbFileSize;
  QPushButton *btnInfo;
  QGroupBox *gbMaintainer;
  QLineEdit *etMaintainerName;
  QPushButton *btnMaintainer;
};

} // namespace lorvane
