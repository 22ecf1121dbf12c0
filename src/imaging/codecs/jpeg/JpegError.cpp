#include "JpegError.h"

#include <jerror.h>

namespace lorvane {

namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto *error = reinterpret_cast<TJpegErrorManager *>(cinfo->err);
  if (error->Pub.msg_code == JWRN_JPEG_EOF)
    std::snprintf(error->Word, sizeof error->Word, "%s", "truncated");
  else
    (*cinfo->err->format_message)(cinfo, error->Word);
  std::longjmp(error->Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return; // trace messages
  // libjpeg pads a truncated file with grey and calls it a warning; the file is damaged.
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
  ++cinfo->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

} // namespace

std::string JpegErrorWord(const TJpegErrorManager &error) { return error.Word; }

jpeg_error_mgr *InstallJpegErrorManager(TJpegErrorManager &error) {
  jpeg_error_mgr *pub = jpeg_std_error(&error.Pub);
  pub->error_exit = ErrorExit;
  pub->emit_message = EmitMessage;
  pub->output_message = OutputMessage;
  return pub;
}

} // namespace lorvane
