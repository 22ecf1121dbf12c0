#pragma once
// The libraries clips are read and written with, for records of output made with them.
#include <cstddef>
#include <string>

namespace lorvane {

// "libavformat 59.27.100 libavcodec 59.37.100 ...": the versions loaded at run time.
std::string ClipLibraryVersion();

// Keeps FFmpeg's own messages (warnings about damaged clips, the encoder's statistics) off
// the terminal; a refusal carries FFmpeg's word anyway. A setting of the whole process, for
// a program's entry to make.
void QuietClipLibraries();

// The process's settings of FFmpeg's libraries, made once by a program's entry: quiet, and no
// single allocation of theirs over MaxClipAllocation (a hostile sample table would otherwise
// ask for gigabytes before it fails).
inline constexpr size_t MaxClipAllocation = size_t(1) << 30;
void SetUpClipLibraries();

} // namespace lorvane
