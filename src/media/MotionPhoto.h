#pragma once
// The clip a Motion Photo carries: Google's and Samsung's cameras append an MP4 to the JPEG
// or HEIC still and say in the still's XMP where it starts, counted from the file's end.
#include <string>

#include "ClipInput.h"

namespace lorvane {

// The still's XMP is looked for in this many first bytes of the file.
inline constexpr size_t MotionPhotoXmpBytes = 256 * 1024;

// True when path is a Motion Photo ("MotionPhoto" or "MicroVideo" set to 1 in its XMP,
// found in the JPEG's XMP segment or, for any other file, as an "<x:xmpmeta" packet within
// MotionPhotoXmpBytes) whose clip lies where the XMP says: the MotionPhoto item of its
// container directory (lengths and paddings from the end) or MicroVideoOffset bytes from
// the end, starting with an "ftyp" box. clip is then the range of path holding the MP4.
// Reads only the first bytes and the clip's first eight.
bool FindEmbeddedClip(const std::string &path, TClipInput &clip);

} // namespace lorvane
