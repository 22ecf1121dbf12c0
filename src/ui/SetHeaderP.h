#pragma once
// The text-style dialog of one styled line: italic, typewriter, underline and a size,
// turned into the markup the page puts around the line.
#include <QDialog>
#include <string>

#include "AlbumSettings.h"

class QCheckBox;
class QFontMetrics;
class QLabel;
class QPushButton;
class QSlider;

namespace lorvane {

struct TStyleMarkup {
  std::string Prefix;
  std::string Suffix;
};

// The markup for a line. The closing tags follow the opening ones in the same order.
TStyleMarkup BuildStyleMarkup(TStyledLine line, bool italic, bool typeWriter, bool underline, int size);
// The size a line opens at when its section holds none (or -1): 1 for the title, else 3.
int DefaultStyleSize(TStyledLine line);
// The width a dialog needs for its whole caption in the title bar's face.
int CaptionRoom(const QFontMetrics &titleFont, const QString &caption);

class TSetHeader : public QDialog {
  Q_OBJECT
public:
  // folderBaseName is the name of the current source folder, which the title takes when
  // its folder switch is ticked on OK.
  TSetHeader(QWidget *parent, TStyledLine line, std::string iniPath, TAlbumSettings &settings,
             std::string folderBaseName);

  const TStyledLine HeaderLine;

  QCheckBox *cbItalic;
  QCheckBox *cbTypeWriter;
  QCheckBox *cbUnderline;
  QCheckBox *cbFolder2Title;
  QCheckBox *cbSizeType;
  QLabel *Label1;
  QLabel *lblFontSize;
  QSlider *TrackBar;
  QLabel *lblMax;
  QLabel *lblMin;
  QPushButton *btnOK;
  QPushButton *btnCancel;

  void btnOKClick();
  void TrackBarChange(int position);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void CreateControls();
  void PrepareForLine();
  void FormShow();

  std::string FIniPath;
  TAlbumSettings &FSettings;
  std::string FFolderBaseName;
  bool FShownOnce = false;
};

} // namespace lorvane
