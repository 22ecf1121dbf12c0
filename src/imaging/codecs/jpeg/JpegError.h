#pragma once
// The error manager every libjpeg object of the codec uses: errors jump back to the
// caller instead of ending the process, and nothing is printed.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace lorvane {

struct TJpegErrorManager {
  jpeg_error_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf Jump;
};

// Fills error and returns the pointer to hand to libjpeg. A fatal error, and the
// warning for a premature end of data (a truncated file), jump to error.Jump.
jpeg_error_mgr *InstallJpegErrorManager(TJpegErrorManager &error);

} // namespace lorvane
