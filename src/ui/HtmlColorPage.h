#pragma once
// The page " HTML カラー・出力 ": the seven page colours with their sample, and the
// output-folder choice.
#include <QWidget>
#include <array>
#include <string>

#include "AlbumSettings.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lorvane {

class THtmlColorPage : public QWidget {
  Q_OBJECT
public:
  explicit THtmlColorPage(QWidget *parent = nullptr);

  // The settings file the picks and the accepted folder are written to at once.
  void SetIniPath(std::string iniPath) { FIniPath = std::move(iniPath); }
  // Swatches, hex labels, the output choice and the output folder from the settings.
  void LoadFrom(const TAlbumSettings &s);
  // The colours, OutputChosen and (when chosen) OutputFolder into the settings.
  void StoreTo(TAlbumSettings &s) const;
  // The source folder changed; the output folder follows it while rbDef is chosen.
  void SourceDirectoryChanged(const QString &directory);
  // The folder a run writes into: the text of etHTMLDir.
  QString OutputFolder() const;
  const TPageColor &Color(TColorSlot slot) const { return FColors[slot]; }

  // The colour chooser for one row; a confirmed colour is shown and written at once.
  void PickColor(TColorSlot slot);
  void btnSampleClick();
  void rbDefClick();
  void rbChClick();
  void btnChDirClick();
  // The folder typed or pasted into the field, checked as a chosen one is: false, with a box
  // that says why and the field back at the folder before, when it is no folder of its own.
  // True at once when the text is the folder accepted last.
  bool TakeTypedFolder();

  QGroupBox *gbColor;
  QFrame *spBkColor, *spTextColor, *spCommentColor, *spTableColor, *spTableBkColor, *spInfoColor,
      *spPersonColor;
  QPushButton *btnBkColor, *btnTextColor, *btnCommentColor, *btnTableColor, *btnTableBkColor, *btnInfoColor,
      *btnPersonColor;
  QLabel *stBkColor, *stTextColor, *stCommentColor, *stTableColor, *stTableBkColor, *stInfoColor,
      *stPersonColor;
  QPushButton *btnSample;

  QFrame *plSample;
  QLabel *lbSample1, *lbSample2, *lbSample3, *lbSample4;
  QFrame *plTableColor;
  QFrame *plTable1, *plTable2;

  QGroupBox *gbOutput;
  QRadioButton *rbDef;
  QRadioButton *rbCh;
  QLineEdit *etHTMLDir;
  QPushButton *btnChDir;

private:
  void CreateColorGroup();
  void CreateSample();
  void CreateOutputGroup();
  void ShowColor(TColorSlot slot);
  void EnableOutputFolder(bool chosen);
  // Shows the folder in the field as the one accepted.
  void ShowOutputFolder(const QString &folder);
  // A chosen or typed folder: refused (with its box) when it is a drive root, else shown,
  // accepted and kept as the browser's next start.
  bool AcceptFolder(const QString &folder);

  std::string FIniPath;
  QString FSourceDirectory;
  QString FAccepted; // the field's folder as last accepted
  std::array<TPageColor, 7> FColors;
  std::array<QFrame *, 7> FSwatches{};
  std::array<QLabel *, 7> FHexLabels{};
};

} // namespace lorvane
