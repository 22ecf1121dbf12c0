#include "PageFixture.h"

#include <filesystem>

#include "GalleryPageWriter.h"
#include "TablePageWriter.h"
#include "TestSupport.h"

namespace lorvane::test {

TAlbumSettings WorkedSettings() {
  TAlbumSettings s;
  s.Title = "Trip";
  s.Columns = 2;
  s.PageKind = pkWeb;
  s.CopyOriginals = true;
  s.SourceDirectory = "/photos/Trip";
  return s;
}

TThumbEntry Entry(const std::string &fileName, int position) {
  TThumbEntry e;
  e.FileName = fileName;
  e.ImageName = e.LinkName = fileName;
  e.Position = position;
  e.ImageWidth = 1500;
  e.ImageHeight = 1000;
  e.ThumbWidth = 150;
  e.ThumbHeight = 100;
  e.FileSize = 421888;
  return e;
}

std::string RenderPage(const TAlbumSettings &settings, const std::vector<TThumbEntry> &cells,
                       int selectedCount) {
  TTempFolder folder;
  const std::string path = folder / "page.htm";
  TTablePageWriter page(settings);
  page.Open(path);
  page.WritePageHead();
  page.WriteTableOpen();
  for (const TThumbEntry &cell : cells)
    page.WriteThumbCell(cell);
  page.FinishLastRow(selectedCount);
  page.WriteTableClose();
  page.WritePageFoot();
  page.Close();
  // The read has to follow Close, which puts the finished page in place.
  return ReadBytes(path);
}

std::string RenderGalleryPage(TAlbumSettings settings, const std::vector<TThumbEntry> &cells,
                              TLanguage language) {
  settings.PageStyle = psGallery;
  TTempFolder folder;
  std::filesystem::create_directories(folder / settings.ThumbFolderName); // for the camera facts
  TGalleryPageWriter page(settings, language);
  page.Begin(folder / "page.htm");
  for (const TThumbEntry &cell : cells)
    page.WriteEntry(cell);
  page.Finish(int(cells.size()));
  page.Place();
  return ReadBytes(folder / "page.htm");
}

std::string PageLine(const std::string &page, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = page.find("\r\n", start);
    if (start == std::string::npos) return "";
    start += 2;
  }
  size_t end = page.find("\r\n", start);
  return end == std::string::npos ? page.substr(start) : page.substr(start, end - start);
}

std::string CellLine(TAlbumSettings settings, const TThumbEntry &entry) {
  settings.Columns = 1;
  TThumbEntry first = entry;
  first.Position = 1;
  return PageLine(RenderPage(settings, {first}, 1), 9);
}

} // namespace lorvane::test
