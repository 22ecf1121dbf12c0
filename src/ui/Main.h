#pragma once
// The main window: it holds the settings and the three pages and wires them together.
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FullPicture.h"
#include "RunHost.h"
#include "Thumbnail.h"

class QPushButton;
class QTabWidget;

namespace lorvane {

class THtmlBasicPage;
class THtmlColorPage;
class TThumbnailPage;
class TFormPreview;

class TFormMain : public QWidget {
  Q_OBJECT
public:
  // iniPath: the settings file this window loads from and saves to.
  explicit TFormMain(std::string iniPath, QWidget *parent = nullptr);
  ~TFormMain() override;

  const TAlbumSettings &Settings() const { return FSettings; }
  const std::string &IniPath() const { return FIniPath; }
  const TFullPicture &ImageFull() const { return FImageFull; }
  // The settings as the controls show them now.
  TAlbumSettings CollectSettings();
  // The output folder: the text of etHTMLDir.
  QString OutputFolder() const;
  // The file list's entries in list order with their selection.
  std::vector<TListEntry> ListEntries() const;

  QTabWidget *PageControl1;
  TThumbnailPage *tsThumbnail;
  THtmlBasicPage *tsHTML1;
  THtmlColorPage *tsHTML2;
  QPushButton *btnSave;
  QPushButton *btnHelp;
  QPushButton *btnAbout;
  QPushButton *btnExit;

  // The window's thumbnail maker: makes the thumbnail of one file and shows it.
  bool MakeThumbnail(const std::string &fileName);
  // Shows a made thumbnail: preview, full picture and status text. False when the result
  // failed (nothing changes) or the full picture could not be read back.
  bool ShowThumbnail(const TThumbnailResult &result);

  // Event handlers, public so tests can drive them as the events would.
  void ShellTreeView1Change();
  void FileListBox1Click();
  void btnSelAllClick();
  void btnViewClick();
  void btnUpClick();
  void btnDownClick();
  void seSizeXExit();
  void seSizeYExit();
  void btnSaveClick();
  void btnExitClick();
  void btnHTMLClick();
  void btnTitleClick();
  void btnCommentClick();
  void btnInfoClick();
  void btnMaintainerClick();
  void btnHelpClick();
  void btnAboutClick();
  void ApplyEnablingRules();

  // The viewers now open.
  QList<TFormPreview *> Viewers() const;
  // Whether a generation run is under way.
  bool Running() const { return FRunning; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void FormCreate();
  void SettingsToControls();
  void FillFileList(const QString &folder);
  void MoveCurrent(int delta);
  void CheckSize(class TSpinEdit *field, const QString &axis);
  void OpenTextStyle(TStyledLine line);

  std::string FIniPath;
  TAlbumSettings FSettings;
  TFullPicture FImageFull;
  QString FShownFolder;
  QList<QPointer<TFormPreview>> FViewers;
  bool FRunning = false;
  bool FSaved = false;
  bool FCloseRequested = false;
  // Where the frame was placed at start, until the window manager has framed the window.
  QPoint FPlacedAt;
  bool FPlacing = false;
  bool FShownOnce = false;
};

} // namespace lorvane
