#pragma once
// The HTML-file options dialog: the page's file name, the two folder names, copying,
// the link target, the background image, opening in the browser, and the page style with
// the gallery's display box.
#include <QDialog>
#include <string>

#include "AlbumSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace lorvane {

class TPageStyleBox;
class TSpinEdit;

class TSetHTML : public QDialog {
  Q_OBJECT
public:
  // localTarget: the main window's page kind is local. folderBaseName: the name derived
  // from the current source folder.
  TSetHTML(QWidget *parent, std::string iniPath, TAlbumSettings &settings, bool localTarget,
           std::string folderBaseName);

  QLineEdit *etHTMLName;
  QLineEdit *etHTMLExt;
  QCheckBox *cbFolder2Name;
  QLineEdit *etThumbnailName;
  QCheckBox *cbThumbnailName;
  QLabel *lblOriginal;
  QLineEdit *etOriginalName;
  QCheckBox *cbOriginalName;
  QCheckBox *cbTarget;
  QCheckBox *cbBkImage;
  QCheckBox *cbBkTable;
  QLineEdit *etBkImage;
  QPushButton *btnBkImage;
  QCheckBox *cbBrowse;
  QCheckBox *cbCopy;
  TPageStyleBox *gbStyle; // also on the main window's HTML page
  QRadioButton *rbTablePage;
  QRadioButton *rbGalleryPage;
  QWidget *plDisplay; // the display box's row, enabled with the gallery page
  TSpinEdit *seDisplayX;
  TSpinEdit *seDisplayY;
  QPushButton *btnOK;
  QPushButton *btnCancel;

  void cbFolder2NameClick();
  void cbThumbnailNameClick();
  void cbOriginalNameClick();
  void cbCopyClick();
  void cbBkImageClick();
  void rbGalleryPageChange();
  void btnBkImageClick();
  void btnOKClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void CreateControls();
  void FillFromSettings(bool localTarget);

  std::string FIniPath;
  TAlbumSettings &FSettings;
  QString FFolderBaseName;
  bool FShownOnce = false;
};

} // namespace lorvane
