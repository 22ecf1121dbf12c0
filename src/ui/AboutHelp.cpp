#include "AboutHelp.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "DocumentPlace.h"
#include "ExecutablePath.h"
#include "ImageFolderScan.h"
#include "MessageBoxes.h"
#include "Translation.h"

namespace lorvane {

QString HelpDocumentPathFor(const QString &executablePath, TLanguage language) {
  // Only a dot in the file name counts, not one in a folder name.
  qsizetype nameStart = executablePath.lastIndexOf(QLatin1Char('/')) + 1;
  qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
  QString stem = dot >= nameStart ? executablePath.left(dot) : executablePath;
  return stem + (language == lgEnglish ? QStringLiteral(".en.html") : QStringLiteral(".html"));
}

void OpenHelp() {
  // The document's name comes from the executable's and the language; its folder from where
  // it was found.
  const QString name =
      QFileInfo(HelpDocumentPathFor(QString::fromStdString(ExecutablePath()), TranslationLanguage()))
          .fileName();
  Messages().OpenDocument(QString::fromStdString(DocumentPath(name.toStdString())));
}

QString AboutText() {
  // %1: the formats read, as the codec table names them.
  return QCoreApplication::translate("lorvane::AboutHelp",
                                     "Lorvane 1.40\n"
                                     "次の形式の画像のサムネイルと HTML アルバムを作成します。\n"
                                     "%1\n"
                                     "使い方は「ヘルプ」ボタンで開くヘルプをご覧下さい。\n\n"
                                     "GNU 一般公衆利用許諾書 (GPL) バージョン 3 以降の下で配布されるフリーソフトウェアです。")
      .arg(QString::fromStdString(ImageFormatList()));
}

void ShowAbout(QWidget *parent) { ShowInformation(parent, AboutText()); }

} // namespace lorvane
