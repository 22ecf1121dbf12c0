/*
 * Makes the page writer through the style table; the caller owns it.
 */
#include "PageWriter.h"

#include "PageStyles.h"

namespace lorvane {

std::unique_ptr<TPageWriter> MakePageWriter(const TAlbumSettings &settings) {
  return PageStyleEntry(settings.PageStyle).MakeWriter(settings);
}

} // namespace lorvane
