#pragma once
// Pages written by the real writers into a temporary file, for the page tests.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "Language.h"
#include "ThumbEntry.h"

namespace lorvane::test {

// The settings of the worked example: title Trip, two columns, the web target with copies,
// every information line on in KB, default names and colours.
TAlbumSettings WorkedSettings();
// One cell's entry: a 150 x 100 thumbnail of a 1500 x 1000 picture of 421888 bytes.
TThumbEntry Entry(const std::string &fileName, int position);
// The whole page: head, table start, the given cells, FinishLastRow(selectedCount), table
// end, foot. Returns the file's bytes.
std::string RenderPage(const TAlbumSettings &settings, const std::vector<TThumbEntry> &cells,
                       int selectedCount);
// The gallery page of the given cells, in the page's language given.
std::string RenderGalleryPage(TAlbumSettings settings, const std::vector<TThumbEntry> &cells,
                              TLanguage language = lgEnglish);
// Line `index` (0-based) of CRLF-ended page bytes, without its CRLF; "" past the end.
std::string PageLine(const std::string &page, size_t index);
// The one cell line of a one-column page holding just this entry.
std::string CellLine(TAlbumSettings settings, const TThumbEntry &entry);

} // namespace lorvane::test
