#include "PageWriter.h"

#include "GalleryPageWriter.h"
#include "TablePageWriter.h"

namespace lorvane {

std::unique_ptr<TPageWriter> MakePageWriter(const TAlbumSettings &settings) {
  if (settings.PageStyle == psGallery)
    return std::make_unique<TGalleryPageWriter>(settings, LanguageFromEnvironment());
  return std::make_unique<TTablePageWriter>(settings);
}

} // namespace lorvane
