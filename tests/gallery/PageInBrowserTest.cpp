// The page as a browser of today reads it: headless Chromium, with no hint but the page's
// own declaration, must read the Japanese title and the size line's "×" back as written.
// Skipped where no Chromium can start.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "PageFixture.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

// The first of the headless Chromium programs found on the PATH; empty when none.
std::string ChromiumProgram() {
  const char *path = std::getenv("PATH");
  if (!path) return {};
  for (const char *name : {"chromium-headless-shell", "chromium", "chromium-browser"}) {
    std::string dirs = path;
    for (size_t from = 0; from <= dirs.size();) {
      size_t to = dirs.find(':', from);
      if (to == std::string::npos) to = dirs.size();
      const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, to - from)) / name;
      if (!dirs.substr(from, to - from).empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
      from = to + 1;
    }
  }
  return {};
}

// What Chromium makes of the page: its DOM as UTF-8 text.
std::string DumpDom(const std::string &program, const std::string &page, const std::string &profile) {
  const std::string command = "timeout 120 '" + program +
                              "' --headless --no-sandbox --disable-gpu --no-first-run "
                              "--disable-background-networking --disable-component-update --disable-sync "
                              "--user-data-dir='" +
                              profile + "' --dump-dom 'file://" + page + "' 2>/dev/null";
  std::string out;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      out.append(buffer.data(), got);
    pclose(pipe);
  }
  return out;
}

TEST(PageInBrowser, ChromiumReadsTheTitleAndTheSizeLine) {
  const std::string program = ChromiumProgram();
  if (program.empty()) GTEST_SKIP() << "no headless Chromium on the PATH";
  test::TTempFolder folder;
  TAlbumSettings settings = test::WorkedSettings();
  settings.Title = "秋の写真";
  TThumbEntry entry = test::Entry("a.jpg", 1);
  entry.ImageWidth = 3840;
  entry.ImageHeight = 2400;
  test::WriteBytes(folder / "thumbnail.htm", test::RenderPage(settings, {entry}, 1));
  std::filesystem::create_directory(folder / "profile");

  const std::string dom = DumpDom(program, folder / "thumbnail.htm", folder / "profile");
  if (dom.find("<body") == std::string::npos) GTEST_SKIP() << "Chromium did not start";
  EXPECT_NE(dom.find("<title>秋の写真</title>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<h1>秋の写真</h1>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<br>3840×2400<br>"), std::string::npos) << dom;
}

} // namespace
} // namespace lorvane
