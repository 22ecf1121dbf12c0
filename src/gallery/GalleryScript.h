#pragma once
// The gallery page's viewer: plain JavaScript, no network, works from file://.
namespace lorvane {

extern const char *const GalleryScript;

} // namespace lorvane
