#pragma once
// The clips a folder shows beside its pictures: the names the containers read end in.
#include <string>

namespace lorvane {

// True for a name of a clip the folder listing shows (by its ending, in any letter case):
// MP4, MOV, M4V, 3GP, WebM, MKV, AVI. The clip is read as what it holds, as pictures are.
bool IsClipName(const std::string &name);
// True for the name of a Live Photo's movie (".mov" in any case), which pairs with a still.
bool IsMotionClipName(const std::string &name);
// "*.mp4, *.mov, ...".
std::string ClipNamePatterns();

} // namespace lorvane
