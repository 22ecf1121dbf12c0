/*
 * Looks up a message's source text through the installed translator, falling back to the source
 * itself, and then fills in the arguments. The translator is one process-wide pointer.
 */
#include "MessageText.h"

#include <atomic>

namespace lorvane {

namespace {
// Atomic because worker threads render texts too (a thumbnail's file error).
std::atomic<TMessageTranslator> gTranslator{nullptr};
} // namespace

void SetMessageTranslator(TMessageTranslator translator) { gTranslator.store(translator); }

std::string FormatMessage(const std::string &pattern, const std::vector<std::string> &args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // With {"3", "12"}, "(%1/%2)" becomes "(3/12)", while "%3" has no argument and stays as
    // written. Only one digit is read, so "%10" is "%1" followed by "0".
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const size_t n = size_t(pattern[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string MessageText(TMessageId id, const std::vector<std::string> &args) {
  const TMessageTranslator translator = gTranslator.load();
  const std::string translated = translator ? translator(id.Source) : std::string();
  return FormatMessage(translated.empty() ? std::string(id.Source) : translated, args);
}

} // namespace lorvane
