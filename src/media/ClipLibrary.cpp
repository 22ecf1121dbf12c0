#include "ClipLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lorvane {

namespace {

std::string Version(const char *name, unsigned version) {
  return std::string(name) + " " + std::to_string(AV_VERSION_MAJOR(version)) + "." +
         std::to_string(AV_VERSION_MINOR(version)) + "." + std::to_string(AV_VERSION_MICRO(version));
}

} // namespace

std::string ClipLibraryVersion() {
  return Version("libavformat", avformat_version()) + " " + Version("libavcodec", avcodec_version()) + " " +
         Version("libswscale", swscale_version()) + " " + Version("libswresample", swresample_version()) +
         " " + Version("libavutil", avutil_version());
}

void QuietClipLibraries() { av_log_set_level(AV_LOG_QUIET); }

void SetUpClipLibraries() {
  QuietClipLibraries();
  av_max_alloc(MaxClipAllocation);
}

} // namespace lorvane
