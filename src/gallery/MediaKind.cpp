#include "MediaKind.h"

#include "ClipNames.h"

namespace lorvane {

namespace {

struct TKindWord {
  TMediaKind Kind;
  const char *Word;
};

constexpr TKindWord KindWords[] = {
    {TMediaKind::Still, "still"},
    {TMediaKind::Video, "video"},
    {TMediaKind::StillWithMotion, "motion"},
};

} // namespace

TMediaKind MediaKindOfName(const std::string &fileName) {
  return IsClipName(fileName) ? TMediaKind::Video : TMediaKind::Still;
}

const char *MediaKindWord(TMediaKind kind) {
  for (const TKindWord &k : KindWords)
    if (k.Kind == kind) return k.Word;
  return "still";
}

bool MediaKindOfWord(const std::string &word, TMediaKind &kind) {
  for (const TKindWord &k : KindWords)
    if (word == k.Word) {
      kind = k.Kind;
      return true;
    }
  return false;
}

} // namespace lorvane
