#include "ClipItems.h"

#include <cerrno>
#include <unistd.h>

#include "ClipNames.h"
#include "ClipPoster.h"
#include "GalleryText.h"
#include "IoError.h"
#include "MotionPhoto.h"
#include "TempFiles.h"

namespace lorvane {

bool MotionInputOf(const std::string &stillPath, const std::string &motionPath, TClipInput &input) {
  if (!motionPath.empty()) {
    input = TClipInput::File(motionPath);
    return true;
  }
  return FindEmbeddedClip(stillPath, input);
}

TThumbnailResult MakeItemThumbnail(const std::string &path, const TThumbnailOptions &options) {
  if (!IsClipName(path)) return MakeThumbnail(path, options);
  TReadRefusal why;
  TClipHeader clip;
  const TClipInput input = TClipInput::File(path);
  const std::unique_ptr<TImageSource> poster =
      ReadClipHeader(input, clip, why) ? OpenClipPoster(input, clip) : nullptr;
  if (!poster) {
    TThumbnailResult result;
    result.FileName = path;
    result.Refusal = why;
    return result;
  }
  // The status line says the clip's length after its size.
  TThumbnailResult result = MakeThumbnail(*poster, path, options);
  if (result.Ok) result.StatusText += "  " + ClipDurationText(clip.Duration);
  return result;
}

TThumbnailResult MakeGlanceItemThumbnail(const std::string &path, const TThumbnailOptions &options) {
  if (IsClipName(path)) return MakeItemThumbnail(path, options);
  TThumbnailResult result;
  result.FileName = path;
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(path), &result.Refusal);
  return source ? MakeGlanceThumbnail(*source, path, options) : result;
}

bool MakeClipFile(const TClipInput &input, const std::string &target, const TWebVersionOptions &options,
                  const TClipProgress &progress, TMadeFile &made, TReadRefusal &why) {
  // A name of our own beside the target, which the web version's own temporary file then
  // replaces when it is complete; a run's leftovers are found by that name.
  std::string tempPath;
  const int fd = CreateTempBeside(target, tempPath);
  if (fd < 0) {
    why = {TRefusalKind::CannotOpen, IoErrorText(errno)};
    return false;
  }
  ::close(fd);
  TMadeFile file(tempPath);
  if (!MakeWebVersion(input, tempPath, options, progress, why)) return false;
  made = std::move(file);
  return true;
}

} // namespace lorvane
