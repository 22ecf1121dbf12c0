#include "PageStyles.h"

#include "GalleryPageWriter.h"
#include "TablePageWriter.h"

namespace lorvane {

bool TPageStyleEntry::Uses(TBoxRule rule) const {
  for (const TStyleImage &image : Images)
    if (image.Rule == rule) return true;
  return false;
}

const std::vector<TPageStyleEntry> &PageStyles() {
  static const std::vector<TPageStyleEntry> styles{
      {psTable,
       "table",
       {{TBoxRule::Box, ""}},
       false,
       false,
       false,
       false,
       nullptr,
       [](const TAlbumSettings &s) -> std::unique_ptr<TPageWriter> {
         return std::make_unique<TTablePageWriter>(s);
       }},
      {psGallery,
       "gallery",
       {{TBoxRule::RowHeight, ""}, {TBoxRule::RowHeight2x, "2x"}, {TBoxRule::DisplayBox, "display"}},
       true,
       true,
       true,
       true,
       "photo-info.js",
       [](const TAlbumSettings &s) -> std::unique_ptr<TPageWriter> {
         return std::make_unique<TGalleryPageWriter>(s, LanguageFromEnvironment());
       }},
  };
  return styles;
}

const TPageStyleEntry &PageStyleEntry(TPageStyle style) {
  for (const TPageStyleEntry &entry : PageStyles())
    if (entry.Style == style) return entry;
  // A style without an entry falls back to the first one, so callers need no check.
  return PageStyles().front();
}

const TPageStyleEntry &RunPageStyle(const TAlbumSettings &settings) {
  return settings.MakeHTML ? PageStyleEntry(settings.PageStyle) : PageStyles().front();
}

const TPageStyleEntry *PageStyleNamed(std::string_view name) {
  for (const TPageStyleEntry &entry : PageStyles())
    if (name == entry.Name) return &entry;
  return nullptr;
}

TImageFormat RunImageFormat(const TAlbumSettings &settings) {
  if (!RunPageStyle(settings).ImagesInGalleryFormat) return TImageFormat::Jpeg;
  switch (settings.GalleryImageFormat) {
  case gfJpeg:
    return TImageFormat::Jpeg;
  case gfAvif:
    return TImageFormat::Avif;
  case gfWebp:
    break;
  }
  return TImageFormat::Webp;
}

TImageFormat BoxImageFormat(TBoxRule rule, TImageFormat runFormat) {
  return rule == TBoxRule::DisplayBox ? TImageFormat::Jpeg : runFormat;
}

namespace {
// Before the boxes' words in the key; absent for JPEG, so a record of JPEG images from before
// the format was a setting still holds.
constexpr const char *FormatWord = " format ";
} // namespace

std::string StyleImagesKey(const TAlbumSettings &settings) {
  const TPageStyleEntry &style = RunPageStyle(settings);
  if (style.Images.size() < 2) return {};
  std::string key = std::string(" ") + style.Name;
  for (size_t i = 1; i < style.Images.size(); ++i) {
    const TStyleImage &image = style.Images[i];
    key += std::string(" ") + image.Subfolder + ":";
    switch (image.Rule) {
    case TBoxRule::Box:
      key += "box";
      break;
    case TBoxRule::Box2x:
      key += "box2x";
      break;
    case TBoxRule::RowHeight:
      key += "rows";
      break;
    case TBoxRule::RowHeight2x:
      key += "rows2x";
      break;
    case TBoxRule::DisplayBox:
      key += "display " + std::to_string(settings.DisplaySizeX) + "x" + std::to_string(settings.DisplaySizeY);
      break;
    }
  }
  if (const TImageFormat format = RunImageFormat(settings); format != TImageFormat::Jpeg)
    key += FormatWord + std::string(ImageFormatExtension(format) + 1);
  return key;
}

TImageFormat RecordedImageFormat(const std::string &recordedKey) {
  for (const TImageFormat format : {TImageFormat::Webp, TImageFormat::Avif})
    if (recordedKey.find(FormatWord + std::string(ImageFormatExtension(format) + 1)) != std::string::npos)
      return format;
  return TImageFormat::Jpeg;
}

} // namespace lorvane
