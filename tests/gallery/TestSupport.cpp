#include "TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "Thumbnail.h"
#include "UpdateState.h"

namespace fs = std::filesystem;

namespace lorvane::test {

void SetFileTime(const std::string &path, int64_t seconds) {
  const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}

TTimeZone::TTimeZone(const char *zone) {
  const char *was = std::getenv("TZ");
  FHad = was != nullptr;
  if (was) FWas = was;
  ::setenv("TZ", zone, 1);
  ::tzset();
}

TTimeZone::~TTimeZone() {
  if (FHad)
    ::setenv("TZ", FWas.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TTempFolder::TTempFolder() {
  std::random_device random;
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("lorvane-gallery-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::error_code ec;
    // Returns false without an error when the name is taken, and then the loop draws another
    // number. A real error would repeat for ever, so it throws.
    if (fs::create_directory(p, ec)) {
      FPath = p.string();
      return;
    }
    if (ec) throw std::runtime_error("cannot make a temporary folder");
  }
}

TTempFolder::~TTempFolder() {
  // The error code keeps the file system calls from throwing, which in a destructor would end the
  // program. Links are skipped below because changing rights follows them to files outside this
  // folder.
  std::error_code ec;
  // Make everything writable again first, for tests that took rights away.
  for (auto it = fs::recursive_directory_iterator(FPath, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FPath, ec);
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::set<std::string> ListTree(const std::string &root) {
  std::set<std::string> out;
  for (const auto &item : fs::recursive_directory_iterator(root)) {
    if (item.path().filename() == UpdateStateFileName) continue;
    std::string rel = fs::relative(item.path(), root).string();
    // is_directory follows links but the iterator does not enter them, so a linked folder is
    // listed with a slash and without its contents.
    if (item.is_directory()) rel += "/";
    out.insert(rel);
  }
  return out;
}

void MakeJpeg(const std::string &path, int width, int height) {
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      // Runs from 0 at the left edge to 255 at the right. A width of 1 would divide by zero, hence
      // the 1 instead.
      row[x * 3 + 0] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
      row[x * 3 + 1] = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
      row[x * 3 + 2] = uint8_t((x + y) & 0xFF);
    }
  }
  std::vector<uint8_t> bytes = EncodeThumbnail(bitmap, 90);
  if (bytes.empty()) throw std::runtime_error("cannot encode a test JPEG");
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

void MakeLargeHeaderJpeg(const std::string &path, int width, int height, bool progressive) {
  TBitmap24 bitmap(16, 16);
  std::vector<uint8_t> b = EncodeThumbnail(bitmap, 90);
  // Steps over the JPEG segments after the two-byte start marker. A segment's length counts its
  // own two bytes but not the marker, so one of length 16 at 2 is followed by the next at 20. The
  // bound keeps b[i + 8] inside the data.
  for (size_t i = 2; i + 9 < b.size() && b[i] == 0xFF;) {
    if (b[i + 1] == 0xC0) {
      if (progressive) b[i + 1] = 0xC2;
      // Height and then width, high byte first: 16384 becomes 40 00 in hex. The image data still
      // holds 16x16 pixels, so the file stays small while claiming a huge size.
      b[i + 5] = uint8_t(height >> 8);
      b[i + 6] = uint8_t(height);
      b[i + 7] = uint8_t(width >> 8);
      b[i + 8] = uint8_t(width);
      WriteBytes(path, std::string(b.begin(), b.end()));
      return;
    }
    i += 2 + size_t(b[i + 2] << 8 | b[i + 3]);
  }
  throw std::runtime_error("no frame header in the test JPEG");
}

std::string DataPath(const std::string &name) { return std::string(LORVANE_GALLERY_TEST_DATA) + "/" + name; }

TBitmap24 Gradient() {
  TBitmap24 picture(120, 90);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint8_t *p = picture.Row(y) + x * 3;
      p[0] = uint8_t(2 * x);
      p[1] = uint8_t(2 * y);
      p[2] = uint8_t(x + y);
    }
  return picture;
}

} // namespace lorvane::test
