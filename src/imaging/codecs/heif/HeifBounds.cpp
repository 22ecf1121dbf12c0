#include "HeifBounds.h"

#include <algorithm>
#include <map>
#include <thread>

#include "HeifStreams.h"
#include "ImageSource.h"

namespace lorvane {

namespace {

// Derivations nest no deeper than an overlay of grids of coded tiles and an identity above.
constexpr int MaxDerivationDepth = 3;
constexpr uint32_t MaxDerivedInputs = 1u << 16; // a grid of 256 x 256 tiles
constexpr uint64_t MaxDescriptorBytes = uint64_t(1) << 20;
// The NAL units or OBUs read through in all of a file's coded images, each a small read:
// a grid of the most tiles, each of a handful, within a fraction of a second.
constexpr uint32_t MaxPlannedUnits = 1u << 18;

// What libheif and its plugins hold whatever the picture: their contexts, a decoder's
// tables, the conversions' tables.
constexpr uint64_t BaseMemory = uint64_t(4) << 20;
// libheif keeps each box of the meta box as an object; measured about twenty times the box's
// bytes for tiny boxes, the worst case.
constexpr uint64_t MetaObjectFactor = 24;
// The decoders' own state beside their picture's planes, per coded pixel: libde265's tables
// of blocks, prediction modes and motion; dav1d's block and filter state and its aligned,
// padded picture. Measured on 8-bit 4:2:0 stills of 12 megapixels with some room.
constexpr uint64_t HevcStateBytes = 3, Av1StateBytes = 6;
// And whatever the picture: a decoder's context (dav1d's holds its tables and a few frames'
// worth of small buffers), measured on small stills.
constexpr uint64_t HevcContextBytes = uint64_t(2) << 20, Av1ContextBytes = uint64_t(8) << 20;
// Item data is copied three times on the way to the decoder: libheif's read, the stream
// with the configuration's headers before it, the decoder's own buffer.
constexpr uint64_t DataCopies = 3;

uint64_t Add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t Mul(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

// Bytes of the planes of pixels at a chroma format (0 monochrome .. 3 4:4:4) and sample size.
uint64_t PlaneBytes(uint64_t pixels, int chroma, uint64_t sample) {
  static const uint64_t halves[] = {2, 3, 4, 6};
  return Mul(Mul(pixels, sample), halves[std::clamp(chroma, 0, 3)]) / 2;
}

uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string Size(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// What decoding one image to libheif's planar RGB (or its alpha plane) costs.
struct TCost {
  uint64_t Width = 0; // the decoded image, before its transformations
  uint64_t Height = 0;
  uint64_t Sample = 1; // bytes a sample: 2 above 8 bits
  uint64_t Peak = 0;   // the most held at once while it is decoded, its tiles' share apart
  uint64_t TilePeak = 0;
  uint32_t Tiles = 0;
};

class TPlanner {
public:
  TPlanner(const THeifBytes &bytes, const THeifFile &file, TReadRefusal &refusal)
      : FBytes(bytes), FFile(file), FRefusal(refusal) {}

  // The cost of decoding image id (an alpha image stays one plane).
  bool Image(uint32_t id, int depth, bool alpha, TCost &cost) {
    const THeifItem *item = FFile.Item(id);
    if (!item) return Damaged("item " + std::to_string(id) + " referenced but missing");
    if (depth > MaxDerivationDepth) return Damaged("images derived more than three deep");
    uint32_t width = 0, height = 0;
    if (!Ispe(*item, width, height)) return false;
    const bool turned = Turned(*item);
    bool ok;
    switch (item->Type) {
    case FourCc("hvc1"):
    case FourCc("av01"):
      ok = Coded(*item, width, height, turned, alpha, cost);
      break;
    case FourCc("grid"):
      ok = Grid(*item, width, height, turned, depth, alpha, cost);
      break;
    case FourCc("iovl"):
      ok = Overlay(*item, width, height, turned, depth, alpha, cost);
      break;
    case FourCc("iden"):
      ok = Identity(*item, depth, alpha, cost);
      break;
    default:
      return Damaged("image of type '" + FourCcText(item->Type) + "'");
    }
    return ok && Transformed(*item, alpha, cost);
  }

  bool Damaged(std::string word) {
    FRefusal = TReadRefusal::Damaged(std::move(word));
    return false;
  }
  bool TooMany(uint64_t width, uint64_t height) {
    FRefusal = TReadRefusal::TooManyPixels(width, height, MaxImagePixels);
    return false;
  }

private:
  // libheif 1.15 writes a turned image's ispe as the size seen, after the turn, where the
  // format has the stored one: a size may be either.
  bool Turned(const THeifItem &item) const {
    for (const uint16_t index : item.Properties)
      if (FFile.Properties[index].Type == FourCc("irot") && FFile.Properties[index].Size >= 1 &&
          (FFile.Payload(FFile.Properties[index])[0] & 1))
        return true;
    return false;
  }
  static bool Fits(uint64_t width, uint64_t height, uint32_t ispeWidth, uint32_t ispeHeight, bool turned,
                   bool exact) {
    const auto within = [&](uint64_t w, uint64_t h) {
      return exact ? w == ispeWidth && h == ispeHeight : w <= ispeWidth && h <= ispeHeight;
    };
    return within(width, height) || (turned && within(height, width));
  }

  bool Ispe(const THeifItem &item, uint32_t &width, uint32_t &height) {
    const THeifProperty *ispe = FFile.PropertyOf(item, FourCc("ispe"));
    if (!ispe || ispe->Size < 12) return Damaged("image " + std::to_string(item.Id) + " without its size");
    width = Be32(FFile.Payload(*ispe) + 4);
    height = Be32(FFile.Payload(*ispe) + 8);
    if (width == 0 || height == 0) return Damaged("image of size " + Size(width, height));
    return true;
  }

  // The item's data must lie in the file (or the idat box) before anyone reads it.
  bool Locatable(const THeifItem &item) {
    if (!item.Located) return Damaged("image " + std::to_string(item.Id) + " without data");
    if (item.Construction > 1) return Damaged("image data by item offsets");
    return true;
  }

  // A tile that several grid cells (or images) share is read once.
  bool Coded(const THeifItem &item, uint32_t width, uint32_t height, bool turned, bool alpha, TCost &cost) {
    const auto known = FCoded.find({item.Id, alpha});
    if (known != FCoded.end()) {
      cost = known->second;
      return true;
    }
    if (!CodedOnce(item, width, height, turned, alpha, cost)) return false;
    FCoded[{item.Id, alpha}] = cost;
    return true;
  }

  bool CodedOnce(const THeifItem &item, uint32_t width, uint32_t height, bool turned, bool alpha,
                 TCost &cost) {
    if (!Locatable(item)) return false;
    const bool hevc = item.Type == FourCc("hvc1");
    const THeifProperty *config = FFile.PropertyOf(item, hevc ? FourCc("hvcC") : FourCc("av1C"));
    if (!config)
      return Damaged(hevc ? "HEVC image without its hvcC property" : "AV1 image without its av1C property");
    const TItemRead read = [&](uint64_t offset, void *out, size_t size) {
      return ReadItemBytes(FBytes, FFile, item, offset, out, size);
    };
    TCodedSize coded;
    std::string word;
    const bool ok = hevc ? ReadHevcStream(FFile.Payload(*config), config->Size, item.Bytes, read, coded, word)
                         : ReadAv1Stream(FFile.Payload(*config), config->Size, item.Bytes, read, coded, word);
    if (!ok) return Damaged(word);
    FUnits += coded.Units;
    if (FUnits > MaxPlannedUnits)
      return Damaged("more than " + std::to_string(MaxPlannedUnits) + " NAL units or OBUs in the file");
    if (!coded.Described)
      return Damaged(hevc ? "HEVC image without a sequence parameter set"
                          : "AV1 image without a sequence header");
    if (coded.Pictures != 1) return Damaged(std::to_string(coded.Pictures) + " coded pictures in one image");
    if (uint64_t(coded.Width) * coded.Height > MaxImagePixels) return TooMany(coded.Width, coded.Height);
    if (!Fits(coded.VisibleWidth, coded.VisibleHeight, width, height, turned, false))
      return Damaged("coded " + Size(coded.VisibleWidth, coded.VisibleHeight) + ", image size " +
                     Size(width, height));
    FLargest = std::max({FLargest, coded.Width, coded.Height});
    cost.Width = coded.VisibleWidth;
    cost.Height = coded.VisibleHeight;
    cost.Sample = coded.BitDepth > 8 ? 2 : 1;
    const uint64_t codedPixels = uint64_t(coded.Width) * coded.Height;
    const uint64_t visible = cost.Width * cost.Height;
    const uint64_t decoder = Add(
        Add(PlaneBytes(codedPixels, coded.Chroma, cost.Sample), hevc ? HevcContextBytes : Av1ContextBytes),
        Mul(codedPixels, hevc ? HevcStateBytes : Av1StateBytes));
    const uint64_t copy = PlaneBytes(visible, coded.Chroma, cost.Sample);
    const uint64_t planar = Mul(Mul(visible, cost.Sample), alpha ? 1 : 3);
    const uint64_t data = Mul(Add(item.Bytes, config->Size), DataCopies);
    cost.Peak = std::max(Add(Add(decoder, copy), data), Add(copy, planar));
    return true;
  }

  bool Descriptor(const THeifItem &item, std::vector<uint8_t> &data) {
    if (!Locatable(item)) return false;
    if (!ReadItemData(FBytes, FFile, item, MaxDescriptorBytes, data))
      return Damaged("descriptor of image " + std::to_string(item.Id) + " unreadable");
    return true;
  }

  bool Inputs(const THeifItem &item, std::vector<uint32_t> &inputs) {
    inputs = FFile.ReferencesFrom(item.Id, FourCc("dimg"));
    if (inputs.empty()) return Damaged("derived image without inputs");
    if (inputs.size() > MaxDerivedInputs)
      return Damaged(std::to_string(inputs.size()) + " inputs of one image");
    return true;
  }

  bool Grid(const THeifItem &item, uint32_t width, uint32_t height, bool turned, int depth, bool alpha,
            TCost &cost) {
    std::vector<uint8_t> data;
    std::vector<uint32_t> tiles;
    if (!Descriptor(item, data) || !Inputs(item, tiles)) return false;
    const bool wide = data.size() >= 2 && (data[1] & 1);
    if (data.size() < (wide ? 12u : 8u)) return Damaged("grid descriptor cut short");
    const uint32_t rows = data[2] + 1u, columns = data[3] + 1u;
    const uint64_t outWidth = wide ? Be32(&data[4]) : uint32_t(data[4] << 8 | data[5]);
    const uint64_t outHeight = wide ? Be32(&data[8]) : uint32_t(data[6] << 8 | data[7]);
    if (!Fits(outWidth, outHeight, width, height, turned, true))
      return Damaged("grid of " + Size(outWidth, outHeight) + ", image size " + Size(width, height));
    if (outWidth * outHeight > MaxImagePixels) return TooMany(outWidth, outHeight);
    if (tiles.size() != size_t(rows) * columns)
      return Damaged("grid of " + Size(columns, rows) + " tiles with " + std::to_string(tiles.size()));
    FLargest = std::max({FLargest, uint32_t(outWidth), uint32_t(outHeight)});
    cost.Width = outWidth;
    cost.Height = outHeight;
    for (const uint32_t tile : tiles) {
      const THeifItem *input = FFile.Item(tile);
      if (input && input->Type != FourCc("hvc1") && input->Type != FourCc("av01"))
        return Damaged("grid tile of type '" + FourCcText(input->Type) + "'");
      TCost tileCost;
      if (!Image(tile, depth + 1, alpha, tileCost)) return false;
      cost.Sample = std::max(cost.Sample, tileCost.Sample);
      cost.TilePeak = std::max(cost.TilePeak, tileCost.Peak);
    }
    cost.Tiles = uint32_t(tiles.size());
    // libheif's canvas: three planes, the depth of its tiles.
    cost.Peak = Mul(Mul(outWidth * outHeight, cost.Sample), 3);
    return true;
  }

  bool Overlay(const THeifItem &item, uint32_t width, uint32_t height, bool turned, int depth, bool alpha,
               TCost &cost) {
    std::vector<uint8_t> data;
    std::vector<uint32_t> inputs;
    if (!Descriptor(item, data) || !Inputs(item, inputs)) return false;
    if (data.size() < 2 || data[0] != 0) return Damaged("overlay descriptor of an unknown version");
    const size_t field = (data[1] & 1) ? 4 : 2;
    if (data.size() < 2 + 8 + 2 * field) return Damaged("overlay descriptor cut short");
    const uint8_t *at = data.data() + 10;
    const uint64_t canvasWidth = field == 4 ? Be32(at) : uint32_t(at[0] << 8 | at[1]);
    const uint64_t canvasHeight = field == 4 ? Be32(at + field) : uint32_t(at[2] << 8 | at[3]);
    if (!Fits(canvasWidth, canvasHeight, width, height, turned, true))
      return Damaged("overlay canvas of " + Size(canvasWidth, canvasHeight) + ", image size " +
                     Size(width, height));
    if (canvasWidth * canvasHeight > MaxImagePixels) return TooMany(canvasWidth, canvasHeight);
    FLargest = std::max({FLargest, uint32_t(canvasWidth), uint32_t(canvasHeight)});
    cost.Width = canvasWidth;
    cost.Height = canvasHeight;
    uint64_t inputPeak = 0;
    for (const uint32_t input : inputs) {
      TCost inputCost;
      if (!Image(input, depth + 1, alpha, inputCost)) return false;
      cost.Sample = std::max(cost.Sample, inputCost.Sample);
      // One input at a time, decoded whole, then drawn onto the canvas.
      const uint64_t decoded = Mul(Mul(inputCost.Width * inputCost.Height, inputCost.Sample), 4);
      inputPeak = std::max(inputPeak, Add(inputCost.Peak, decoded));
      cost.TilePeak = std::max(cost.TilePeak, inputCost.TilePeak);
      cost.Tiles = std::max(cost.Tiles, inputCost.Tiles);
    }
    // The canvas with its alpha plane beside the input being drawn.
    cost.Peak = Add(Mul(Mul(canvasWidth * canvasHeight, cost.Sample), 4), inputPeak);
    return true;
  }

  bool Identity(const THeifItem &item, int depth, bool alpha, TCost &cost) {
    std::vector<uint32_t> inputs;
    if (!Inputs(item, inputs)) return false;
    if (inputs.size() != 1) return Damaged("identity of " + std::to_string(inputs.size()) + " images");
    return Image(inputs.front(), depth + 1, alpha, cost);
  }

  // A rotation or a crop makes a new image beside the decoded one; a zero denominator of a
  // crop would divide by zero in libheif.
  bool Transformed(const THeifItem &item, bool alpha, TCost &cost) {
    bool copies = false;
    for (const uint16_t index : item.Properties) {
      const THeifProperty &property = FFile.Properties[index];
      if (property.Type == FourCc("irot")) copies = true;
      if (property.Type == FourCc("clap")) {
        if (property.Size < 32) return Damaged("clean aperture cut short");
        for (int i = 1; i < 8; i += 2)
          if (Be32(FFile.Payload(property) + 4 * i) == 0) return Damaged("clean aperture dividing by zero");
        copies = true;
      }
    }
    if (copies)
      cost.Peak = std::max(cost.Peak, Mul(Mul(cost.Width * cost.Height, cost.Sample), alpha ? 2 : 6));
    return true;
  }

  const THeifBytes &FBytes;
  const THeifFile &FFile;
  TReadRefusal &FRefusal;
  std::map<std::pair<uint32_t, bool>, TCost> FCoded;
  uint64_t FUnits = 0;

public:
  uint32_t FLargest = 0;
};

bool IsImageType(uint32_t type) {
  return type == FourCc("hvc1") || type == FourCc("av01") || type == FourCc("grid") ||
         type == FourCc("iovl") || type == FourCc("iden");
}

// The size libheif's handle gives: the ispe, then each crop and quarter turn after it.
bool HandleSize(const THeifFile &file, const THeifItem &item, TPlanner &planner, int &width, int &height) {
  bool sized = false;
  uint64_t w = 0, h = 0;
  for (const uint16_t index : item.Properties) {
    const THeifProperty &property = file.Properties[index];
    const uint8_t *p = file.Payload(property);
    if (property.Type == FourCc("ispe") && property.Size >= 12) {
      w = Be32(p + 4);
      h = Be32(p + 8);
      sized = true;
    } else if (sized && property.Type == FourCc("clap") && property.Size >= 32) {
      // libheif rounds the aperture's fractions: (n + d / 2) / d, in 32-bit arithmetic.
      const int32_t wn = int32_t(Be32(p)), wd = int32_t(Be32(p + 4));
      const int32_t hn = int32_t(Be32(p + 8)), hd = int32_t(Be32(p + 12));
      if (wd <= 0 || hd <= 0 || wn <= 0 || hn <= 0) return planner.Damaged("clean aperture out of range");
      w = uint64_t((int64_t(wn) + wd / 2) / wd);
      h = uint64_t((int64_t(hn) + hd / 2) / hd);
    } else if (sized && property.Type == FourCc("irot") && property.Size >= 1) {
      if ((p[0] & 3) == 1 || (p[0] & 3) == 3) std::swap(w, h);
    }
  }
  if (!sized) return planner.Damaged("primary image without its size");
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX)
    return planner.Damaged("image of size " + Size(w, h));
  width = int(w);
  height = int(h);
  return true;
}

bool IsAlphaOf(const THeifFile &file, const THeifReference &reference, uint32_t primary) {
  if (reference.Type != FourCc("auxl") ||
      std::find(reference.To.begin(), reference.To.end(), primary) == reference.To.end())
    return false;
  const THeifItem *item = file.Item(reference.From);
  const THeifProperty *auxC = item ? file.PropertyOf(*item, FourCc("auxC")) : nullptr;
  if (!auxC || auxC->Size < 5) return false;
  const std::string urn(reinterpret_cast<const char *>(file.Payload(*auxC) + 4),
                        std::find(file.Payload(*auxC) + 4, file.Payload(*auxC) + auxC->Size, 0) -
                            (file.Payload(*auxC) + 4));
  return urn == "urn:mpeg:avc:2015:auxid:1" || urn == "urn:mpeg:hevc:2015:auxid:1" ||
         urn == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
}

// An image's colour descriptions: the last colr property of each kind.
void ColourOf(const THeifFile &file, const THeifItem &item, std::vector<uint8_t> &icc, bool &hasNclx,
              int &primaries) {
  for (const uint16_t index : item.Properties) {
    const THeifProperty &property = file.Properties[index];
    if (property.Type != FourCc("colr") || property.Size < 4) continue;
    const uint8_t *p = file.Payload(property);
    const uint32_t kind = Be32(p);
    if ((kind == FourCc("prof") || kind == FourCc("rICC")) && property.Size > 4)
      icc.assign(p + 4, p + property.Size);
    if (kind == FourCc("nclx") && property.Size >= 6) {
      hasNclx = true;
      primaries = p[4] << 8 | p[5];
    }
  }
}

// The colour descriptions libheif gives the primary image: its own, and a grid takes each
// kind it lacks from its first tile.
void ColourOf(const THeifFile &file, const THeifItem &primary, THeifPlan &plan) {
  ColourOf(file, primary, plan.IccProfile, plan.HasNclx, plan.NclxPrimaries);
  if (primary.Type != FourCc("grid")) return;
  const std::vector<uint32_t> tiles = file.ReferencesFrom(primary.Id, FourCc("dimg"));
  const THeifItem *tile = tiles.empty() ? nullptr : file.Item(tiles.front());
  if (!tile) return;
  std::vector<uint8_t> icc;
  bool hasNclx = false;
  int primaries = 0;
  ColourOf(file, *tile, icc, hasNclx, primaries);
  if (plan.IccProfile.empty()) plan.IccProfile = std::move(icc);
  if (!plan.HasNclx && hasNclx) {
    plan.HasNclx = true;
    plan.NclxPrimaries = primaries;
  }
}

} // namespace

uint64_t THeifPlan::MemoryFor(int threads) const {
  const uint64_t together = std::min<uint64_t>(uint64_t(std::max(threads, 1)), std::max<uint32_t>(Tiles, 1));
  return Add(FixedMemory, Mul(TileMemory, together));
}

int THeifPlan::TileThreads() const {
  const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
  const uint64_t share = TileMemory == 0 ? cores : std::max<uint64_t>(1, FixedMemory / 4 / TileMemory);
  return int(std::min({cores, share, uint64_t(std::max<uint32_t>(Tiles, 1))}));
}

bool PlanHeifDecode(const THeifBytes &bytes, const THeifFile &file, THeifPlan &plan, TReadRefusal &refusal) {
  TPlanner planner(bytes, file, refusal);
  const THeifItem *primary = file.HasPrimary ? file.Item(file.Primary) : nullptr;
  if (!primary || !IsImageType(primary->Type) || primary->Hidden) return planner.Damaged("no primary image");
  if (file.Handler != 0 && file.Handler != FourCc("pict")) return planner.Damaged("meta box not of pictures");
  // libheif reads every item's data when it opens the file, one after the other, and keeps
  // the metadata: each must lie within the file.
  uint64_t largestItem = 0, metadata = 0;
  for (const THeifItem &item : file.Items) {
    if (!item.Located) continue;
    for (const THeifExtent &extent : item.Extents) {
      const uint64_t limit = item.Construction == 1 ? file.IdatSize : bytes.Size();
      if (extent.Offset > limit || extent.Length > limit - extent.Offset)
        return planner.Damaged("data of item " + std::to_string(item.Id) + " beyond the end of the file");
    }
    largestItem = std::max(largestItem, item.Bytes);
    if (!IsImageType(item.Type)) metadata = Add(metadata, item.Bytes);
  }
  for (const THeifItem &item : file.Items) {
    const THeifProperty *ispe = file.PropertyOf(item, FourCc("ispe"));
    if (ispe && ispe->Size >= 12)
      planner.FLargest =
          std::max({planner.FLargest, Be32(file.Payload(*ispe) + 4), Be32(file.Payload(*ispe) + 8)});
  }
  if (!HandleSize(file, *primary, planner, plan.Width, plan.Height)) return false;
  TCost cost;
  if (!planner.Image(primary->Id, 0, false, cost)) return false;
  uint64_t planar = Mul(Mul(cost.Width * cost.Height, cost.Sample), 3);
  uint64_t peak = cost.Peak;
  uint64_t tilePeak = cost.TilePeak;
  uint32_t tiles = cost.Tiles;
  for (const THeifReference &reference : file.References) {
    if (!IsAlphaOf(file, reference, primary->Id)) continue;
    TCost alpha;
    if (!planner.Image(reference.From, 1, true, alpha)) return false;
    // The alpha image decodes beside the colour planes, then joins them as a fourth.
    peak = std::max(peak, Add(planar, alpha.Peak));
    planar = Add(planar, Mul(cost.Width * cost.Height, cost.Sample));
    tilePeak = std::max(tilePeak, alpha.TilePeak);
    tiles = std::max(tiles, alpha.Tiles);
    plan.Alpha = true;
    break;
  }
  // The conversion to interleaved 8-bit rows holds the planes, a deeper interleaved picture
  // above 8 bits, and the result.
  const uint64_t pixels = cost.Width * cost.Height, channels = plan.Alpha ? 4 : 3;
  uint64_t convert = Add(planar, pixels * channels);
  if (cost.Sample > 1) convert = Add(convert, pixels * channels * 2);
  peak = std::max(peak, convert);
  // libheif's parse of the meta box, the metadata it keeps, the largest item it reads while
  // it opens the file (before any decode), the decode's height.
  plan.FixedMemory = Add(Add(BaseMemory, Mul(file.Meta.size(), MetaObjectFactor)),
                         Add(metadata, std::max(largestItem, peak)));
  plan.TileMemory = tilePeak;
  plan.Tiles = tiles;
  plan.LargestSide = planner.FLargest;
  ColourOf(file, *primary, plan);
  for (const THeifReference &reference : file.References) {
    if (reference.Type != FourCc("cdsc") ||
        std::find(reference.To.begin(), reference.To.end(), primary->Id) == reference.To.end())
      continue;
    const THeifItem *item = file.Item(reference.From);
    if (item && item->Type == FourCc("Exif") && (plan.ExifItem == 0 || item->Id < plan.ExifItem))
      plan.ExifItem = item->Id;
    if (item && item->Xmp && (plan.XmpItem == 0 || item->Id < plan.XmpItem)) plan.XmpItem = item->Id;
  }
  return true;
}

} // namespace lorvane
