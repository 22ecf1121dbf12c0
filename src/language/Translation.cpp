#include "Translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "MessageText.h"

namespace lorvane {

namespace {

TLanguage gLanguage = lgJapanese;

QTranslator &Translator() {
  static QTranslator translator;
  return translator;
}

// The core's texts are in the context "Message" (MessageIds.h). Needs no QCoreApplication, so
// lorvane-make can use it as it is.
std::string TranslateMessage(const char *source) {
  return Translator().translate("Message", source).toStdString();
}

} // namespace

bool LoadTranslation(TLanguage language) {
  if (language == lgJapanese) {
    SetMessageTranslator(nullptr);
    gLanguage = lgJapanese;
    return true;
  }
  if (Translator().isEmpty() &&
      !Translator().load(QStringLiteral(":/i18n/lorvane_%1.qm").arg(QLatin1String(LanguageCode(language)))))
    return false;
  SetMessageTranslator(&TranslateMessage);
  gLanguage = language;
  return true;
}

TLanguage TranslationLanguage() { return gLanguage; }

bool InstallTranslation(TLanguage language) {
  QCoreApplication::removeTranslator(&Translator());
  if (!LoadTranslation(language)) return false;
  if (language != lgJapanese) QCoreApplication::installTranslator(&Translator());
  return true;
}

} // namespace lorvane
