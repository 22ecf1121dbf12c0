#pragma once
// HEIF files written box by box at run time, for the tests and benchmarks of the HEIF codec:
// coded pictures made by libheif's own encoders and taken apart, then put in files whose
// items, properties, descriptors and references say what a case needs (a grid of tiles, an
// overlay, an ispe that lies, trailing boxes). Needs libheif alone.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lorvane::test {

using TBytes = std::vector<uint8_t>;

TBytes Box(const char *type, const TBytes &payload);
TBytes FullBox(const char *type, uint8_t version, uint32_t flags, const TBytes &payload);

// Properties, as whole boxes.
TBytes IspeBox(uint32_t width, uint32_t height);
TBytes IrotBox(int quarters); // anticlockwise
TBytes ImirBox(int axis);
TBytes ClapBox(uint32_t width, uint32_t height); // centred
TBytes ColrIccBox(const TBytes &profile);
TBytes AuxcAlphaBox();

// The data of derived images.
TBytes GridDescriptor(int rows, int columns, uint32_t width, uint32_t height);
TBytes OverlayDescriptor(uint32_t width, uint32_t height,
                         const std::vector<std::pair<int32_t, int32_t>> &offsets);

// A picture coded by libheif's encoder: its configuration property (an hvcC or av1C box)
// and its data. Sides that are multiples of 64 give one coded image (no grid around it).
struct TCodedImage {
  std::string Type; // hvc1, av01
  TBytes Config;
  TBytes Data;
  int Width = 0;
  int Height = 0;
};
enum class TCraftCodec { Hevc, Av1 };
// False when this libheif has no encoder for the codec.
bool EncodeImage(TCraftCodec codec, int width, int height, TCodedImage &image, bool monochrome = false);

struct TCraftItem {
  uint32_t Id = 0;
  std::string Type; // hvc1, av01, grid, iovl, iden, Exif, ...
  bool Hidden = false;
  bool InIdat = false; // the data in the meta box's idat, as derived images' descriptors often are
  TBytes Data;
  std::vector<TBytes> Properties; // whole property boxes
};
struct TCraftReference {
  std::string Type; // dimg, auxl, thmb, cdsc
  uint32_t From = 0;
  std::vector<uint32_t> To;
};
struct TCraftFile {
  std::string Major = "heic";
  std::vector<std::string> Compatible = {"mif1", "heic"};
  bool Meta = true;
  uint32_t Primary = 1;
  std::vector<TCraftItem> Items;
  std::vector<TCraftReference> References;
  std::vector<TBytes> BoxesBefore; // top-level boxes between the meta box and the mdat
  std::vector<TBytes> BoxesAfter;  // top-level boxes after the mdat
};
// The item of a coded image with its configuration and an ispe of the size given.
TCraftItem CodedItem(uint32_t id, const TCodedImage &image, uint32_t ispeWidth, uint32_t ispeHeight,
                     bool hidden = false);
TBytes WriteCraftedHeif(const TCraftFile &file);

} // namespace lorvane::test
