#pragma once
// Small fixtures for the imaging tests: synthetic pictures, JPEG bytes made with libjpeg
// in the test itself, and a temporary folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Bitmap24.h"

namespace lorvane::test {

// A bitmap of one value in every byte.
TBitmap24 Uniform(int width, int height, uint8_t value);
// A bitmap from rows of single-channel values, the same in all three channels.
TBitmap24 Grey(const std::vector<std::vector<uint8_t>> &rows);
// The first channel of row y.
std::vector<uint8_t> GreyRow(const TBitmap24 &bitmap, int y);
// A photo-like picture: smooth gradients, edges and some noise, reproducible from seed.
TBitmap24 PhotoLike(int width, int height, uint32_t seed);
// bitmap as a progressive JPEG at quality 90 (libjpeg's simple progression), luminance
// sampled lumaH x lumaV against the colour (2 x 2: 4:2:0), a restart marker every
// restartRows rows of blocks when not 0.
std::vector<uint8_t> EncodeProgressiveJpeg(const TBitmap24 &bitmap, int lumaH = 2, int lumaV = 2,
                                           int restartRows = 0);

// JPEG bytes of a greyscale picture (one component) of the given size.
std::vector<uint8_t> EncodeGreyJpeg(int width, int height, uint8_t value);
// JPEG bytes of a four-component picture of one CMYK value, as stored in the file;
// with adobeMarker the file carries the Adobe marker (and, for ycck, the YCCK transform).
std::vector<uint8_t> EncodeCmykJpeg(int width, int height, const uint8_t (&cmyk)[4], bool adobeMarker,
                                    bool ycck);
// A colour JPEG decoded by libjpeg alone, every byte read, with the decoder's options
// (integer DCT, fancy upsampling, blue-green-red rows) at 1/scale; throws when unreadable.
TBitmap24 DecodeWithLibjpeg(const std::vector<uint8_t> &jpeg, int scale = 1);
// The luminance quantisation table of JPEG bytes; empty when unreadable.
std::vector<uint16_t> LuminanceTable(const std::vector<uint8_t> &jpeg);
// The luminance table libjpeg itself makes for quality q with force-baseline.
std::vector<uint16_t> LibjpegLuminanceTable(int quality);

std::vector<uint8_t> ReadBytes(const std::filesystem::path &path);
void WriteBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder &) = delete;
  TTempFolder &operator=(const TTempFolder &) = delete;

  const std::filesystem::path &Path() const { return FPath; }
  std::string File(const std::string &name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

// What work did in a child process of its own: whether it ran to its end and what it
// returned, and how far the child's resident memory rose above what it had at the start.
struct TChildRun {
  bool Ran = false;
  bool Result = false;
  uint64_t PeakGrowthBytes = 0;
};
// Runs work in a forked child, so its peak memory is its own and the test's process is left
// as it was.
TChildRun RunInChild(const std::function<bool()> &work);

// With LORVANE_HOSTILE_SET naming a folder, the file at path is kept there as name (a hard
// link, so a sparse file stays sparse), for the memory bench's hostile set
// (bench/README.md). Nothing otherwise.
void KeepInHostileSet(const std::string &path, const std::string &name);

// The folder of real photographs fetched by bench/fetch-corpus.sh ($LORVANE_CORPUS, else
// /tmp/lorvane-corpus); empty when it holds no JPEG.
std::vector<std::filesystem::path> CorpusFiles();

} // namespace lorvane::test
