#pragma once
// The error manager every libjpeg object of the codec uses: errors jump back to the
// caller instead of ending the process, and nothing is printed.
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace lorvane {

struct TJpegErrorManager {
  jpeg_error_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf Jump;
  // libjpeg's text of the error that jumped; empty before one.
  char Word[JMSG_LENGTH_MAX] = {};
};

// The decoder's word for the error that jumped: "truncated" for a file cut short, else
// libjpeg's own text ("Bogus Huffman table definition").
std::string JpegErrorWord(const TJpegErrorManager &error);

// Fills error and returns the pointer to hand to libjpeg. A fatal error, and the
// warning for a premature end of data (a truncated file), jump to error.Jump.
jpeg_error_mgr *InstallJpegErrorManager(TJpegErrorManager &error);

} // namespace lorvane
