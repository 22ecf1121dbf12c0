#pragma once
// What shapes a thumbnail's bytes besides the box, the sharpening and the quality. A record of
// thumbnails made earlier (lorvane-make --update) holds these and trusts a thumbnail only while
// they are the same: bump one whenever the maker's output changes.
namespace lorvane {

// The decode, resampling, sharpening and encoding steps; bump on any change of their output.
inline constexpr int ThumbnailMakerVersion = 1;
// How the picture's stored orientation is applied; 0: not applied; 1: the EXIF orientation tag
// turns and mirrors the thumbnail, its sizes follow the picture as seen.
inline constexpr int ThumbnailOrientationHandling = 1;
// How colour profiles are handled; 0: dropped; 1: an RGB profile is carried into the thumbnail,
// an ink picture with a CMYK profile is converted to sRGB through it; 2: as 1, but an RGB
// profile over MaxCarriedProfileBytes converts the pixels to sRGB instead of being carried,
// and an ink picture carries no RGB profile.
inline constexpr int ThumbnailProfileHandling = 2;

} // namespace lorvane
