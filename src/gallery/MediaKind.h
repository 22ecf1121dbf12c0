#pragma once
// What an item of an album is. The kind decides how its source is read and what is made of
// it; the run plans, makes, records and writes every kind through the same description of
// its outputs (RunOutputs.h).
#include <cstdint>
#include <string>

namespace lorvane {

enum class TMediaKind : uint8_t {
  Still,           // a picture: its images, and a full-size JPEG where browsers do not show it
  Video,           // a clip: its poster's images and a web version every browser plays
  StillWithMotion, // a picture with a short clip beside or inside it: the still's images and the motion
};

// The kind of a listed source by its name, as the folder listing takes it.
TMediaKind MediaKindOfName(const std::string &fileName);

// The word for the kind in the update record and in --dry-run: "still", "video", "motion".
const char *MediaKindWord(TMediaKind kind);
// The kind of a word; false for none.
bool MediaKindOfWord(const std::string &word, TMediaKind &kind);

} // namespace lorvane
