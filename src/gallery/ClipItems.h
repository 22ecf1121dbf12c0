#pragma once
// The clips of an album's items: a video's and a still's motion, read and made through the
// media room. The run's maker asks these; nothing else of the gallery knows a clip.
#include <string>

#include "ClipHeader.h"
#include "ClipInput.h"
#include "MadeFile.h"
#include "ReadRefusal.h"
#include "Thumbnail.h"
#include "WebVersion.h"

namespace lorvane {

// Where a still's motion is: the Live Photo movie at motionPath, or (empty) the clip the
// still's file carries. False when a Motion Photo's clip is not found.
bool MotionInputOf(const std::string &stillPath, const std::string &motionPath, TClipInput &input);

// Makes the web version of the clip under a temporary name beside target; made then holds it.
// False with why when the clip cannot be read or the file written; false without a reason
// when progress.Stop asked to stop.
// The thumbnail of a listed source, as the window's preview shows it: a clip's is its poster's.
TThumbnailResult MakeItemThumbnail(const std::string &path, const TThumbnailOptions &options);
// The same for a glance (MakeGlanceThumbnail): a still's embedded thumbnail where it will do.
TThumbnailResult MakeGlanceItemThumbnail(const std::string &path, const TThumbnailOptions &options);

bool MakeClipFile(const TClipInput &input, const std::string &target, const TWebVersionOptions &options,
                  const TClipProgress &progress, TMadeFile &made, TReadRefusal &why);

} // namespace lorvane
