#include "HeifStreams.h"

#include <algorithm>
#include <vector>

namespace lorvane {

void TCodedSize::Merge(const TCodedSize &other) {
  Units += other.Units;
  if (!other.Described) {
    Pictures += other.Pictures;
    return;
  }
  Width = std::max(Width, other.Width);
  Height = std::max(Height, other.Height);
  VisibleWidth = std::max(VisibleWidth, other.VisibleWidth);
  VisibleHeight = std::max(VisibleHeight, other.VisibleHeight);
  BitDepth = std::max(BitDepth, other.BitDepth);
  Chroma = std::max(Chroma, other.Chroma);
  Pictures += other.Pictures;
  Described = true;
}

namespace {

// The first bytes of a parameter set or sequence header are all that is read of it: the
// fields wanted come within its first hundred bytes or so.
constexpr size_t MaxHeaderBytes = 1024;

// Bits from the most significant down; a read past the end gives zeros and clears Ok.
class TBits {
public:
  TBits(const uint8_t *data, size_t size) : FData(data), FBits(uint64_t(size) * 8) {}
  uint32_t U(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
      if (FAt >= FBits) {
        Ok = false;
        return 0;
      }
      value = value << 1 | ((FData[FAt >> 3] >> (7 - (FAt & 7))) & 1);
      ++FAt;
    }
    return value;
  }
  void Skip(uint64_t n) {
    if (n > FBits - FAt) Ok = false;
    FAt = std::min(FBits, FAt + n);
  }
  // Exp-Golomb, as HEVC codes its sizes.
  uint32_t Ue() {
    int zeros = 0;
    while (U(1) == 0) {
      if (!Ok || ++zeros > 31) {
        Ok = false;
        return 0;
      }
    }
    return uint32_t((uint64_t(1) << zeros) - 1 + U(zeros));
  }
  // AV1's uvlc().
  uint32_t Uvlc() {
    int zeros = 0;
    while (U(1) == 0) {
      if (!Ok || ++zeros >= 32) {
        Ok = false;
        return 0;
      }
    }
    return uint32_t((uint64_t(1) << zeros) - 1 + U(zeros));
  }
  bool Ok = true;

private:
  const uint8_t *FData;
  uint64_t FBits;
  uint64_t FAt = 0;
};

// The payload of a NAL unit (after its 2-byte header) without its emulation prevention bytes.
std::vector<uint8_t> Unescaped(const uint8_t *nal, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  int zeros = 0;
  for (size_t i = 2; i < size; ++i) {
    if (zeros >= 2 && nal[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = nal[i] == 0 ? zeros + 1 : 0;
    out.push_back(nal[i]);
  }
  return out;
}

void SkipProfileTierLevel(TBits &bits, int subLayers) {
  bits.Skip(88 + 8); // the general profile and level
  bool profile[8] = {}, level[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profile[i] = bits.U(1) != 0;
    level[i] = bits.U(1) != 0;
  }
  if (subLayers > 0)
    for (int i = subLayers; i < 8; ++i)
      bits.U(2);
  for (int i = 0; i < subLayers; ++i) {
    if (profile[i]) bits.Skip(88);
    if (level[i]) bits.Skip(8);
  }
}

// A sequence parameter set NAL unit (header included).
bool ReadSps(const uint8_t *nal, size_t size, TCodedSize &out) {
  const std::vector<uint8_t> rbsp = Unescaped(nal, size);
  TBits bits(rbsp.data(), rbsp.size());
  bits.U(4);
  const int subLayers = int(bits.U(3));
  bits.U(1);
  SkipProfileTierLevel(bits, subLayers);
  bits.Ue();
  const uint32_t chroma = bits.Ue();
  if (chroma > 3) return false;
  if (chroma == 3) bits.U(1);
  TCodedSize sps;
  sps.Width = bits.Ue();
  sps.Height = bits.Ue();
  uint64_t left = 0, right = 0, top = 0, bottom = 0;
  if (bits.U(1)) {
    left = bits.Ue();
    right = bits.Ue();
    top = bits.Ue();
    bottom = bits.Ue();
  }
  const uint32_t lumaDepth = bits.Ue() + 8, chromaDepth = bits.Ue() + 8;
  if (!bits.Ok || sps.Width == 0 || sps.Height == 0 || lumaDepth > 16 || chromaDepth > 16) return false;
  const uint64_t unitX = chroma == 1 || chroma == 2 ? 2 : 1, unitY = chroma == 1 ? 2 : 1;
  const uint64_t cropX = (left + right) * unitX, cropY = (top + bottom) * unitY;
  sps.VisibleWidth = cropX < sps.Width ? uint32_t(sps.Width - cropX) : 0;
  sps.VisibleHeight = cropY < sps.Height ? uint32_t(sps.Height - cropY) : 0;
  sps.BitDepth = int(std::max(lumaDepth, chromaDepth));
  sps.Chroma = int(chroma);
  sps.Described = true;
  out.Merge(sps);
  return true;
}

constexpr int HevcSps = 33;

} // namespace

bool ReadHevcStream(const uint8_t *hvcc, size_t hvccSize, uint64_t dataSize, const TItemRead &read,
                    TCodedSize &size, std::string &word) {
  // The configuration's arrays of parameter sets, each NAL unit after a 2-byte length.
  if (hvccSize < 23) {
    word = "HEVC configuration cut short";
    return false;
  }
  size_t at = 23;
  for (int array = 0, arrays = hvcc[22]; array < arrays; ++array) {
    if (hvccSize - at < 3) {
      word = "HEVC configuration cut short";
      return false;
    }
    const int count = hvcc[at + 1] << 8 | hvcc[at + 2];
    at += 3;
    for (int i = 0; i < count; ++i) {
      if (hvccSize - at < 2) {
        word = "HEVC configuration cut short";
        return false;
      }
      const size_t length = size_t(hvcc[at] << 8 | hvcc[at + 1]);
      at += 2;
      if (length > hvccSize - at) {
        word = "HEVC configuration cut short";
        return false;
      }
      if (length >= 2 && ((hvcc[at] >> 1) & 63) == HevcSps && !ReadSps(hvcc + at, length, size)) {
        word = "damaged HEVC sequence parameter set";
        return false;
      }
      at += length;
    }
  }
  // The item's NAL units: parameter sets read, the first slice of each picture counted.
  uint64_t offset = 0;
  for (uint32_t units = 0; offset < dataSize; ++units) {
    uint8_t head[7];
    if (units == MaxStreamUnits) {
      word = "more than " + std::to_string(MaxStreamUnits) + " NAL units in an image";
      return false;
    }
    if (dataSize - offset < 6 || !read(offset, head, 6)) {
      word = "HEVC data cut short";
      return false;
    }
    const uint64_t length =
        uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 | uint64_t(head[2]) << 8 | head[3];
    offset += 4;
    if (length < 2 || length > dataSize - offset) {
      word = "HEVC NAL unit beyond its image's data";
      return false;
    }
    const int type = (head[4] >> 1) & 63;
    if (type == HevcSps) {
      std::vector<uint8_t> nal(size_t(std::min<uint64_t>(length, MaxHeaderBytes)));
      if (!read(offset, nal.data(), nal.size()) || !ReadSps(nal.data(), nal.size(), size)) {
        word = "damaged HEVC sequence parameter set";
        return false;
      }
    } else if (type < 32 && length >= 3) {
      // first_slice_segment_in_pic_flag, the slice header's first bit.
      if (!read(offset + 2, head + 6, 1)) return false;
      if (head[6] & 0x80) ++size.Pictures;
    }
    offset += length;
    ++size.Units;
  }
  return true;
}

namespace {

bool ReadSequenceHeader(const uint8_t *data, size_t size, TCodedSize &out) {
  TBits bits(data, size);
  const uint32_t profile = bits.U(3);
  bits.U(1); // still_picture
  const bool reduced = bits.U(1) != 0;
  if (reduced) {
    bits.U(5);
  } else {
    bool decoderModel = false;
    int delayLength = 0;
    if (bits.U(1)) { // timing_info
      bits.Skip(64);
      if (bits.U(1)) bits.Uvlc();
      decoderModel = bits.U(1) != 0;
      if (decoderModel) {
        delayLength = int(bits.U(5)) + 1;
        bits.Skip(32 + 5 + 5);
      }
    }
    const bool initialDelay = bits.U(1) != 0;
    const int points = int(bits.U(5)) + 1;
    for (int i = 0; i < points && bits.Ok; ++i) {
      bits.U(12);
      if (bits.U(5) > 7) bits.U(1);
      if (decoderModel && bits.U(1)) bits.Skip(uint64_t(2 * delayLength + 1));
      if (initialDelay && bits.U(1)) bits.U(4);
    }
  }
  const int widthBits = int(bits.U(4)) + 1, heightBits = int(bits.U(4)) + 1;
  TCodedSize header;
  header.Width = bits.U(widthBits) + 1;
  header.Height = bits.U(heightBits) + 1;
  header.VisibleWidth = header.Width;
  header.VisibleHeight = header.Height;
  if (!reduced && bits.U(1)) bits.U(7); // frame ids
  bits.U(3);                            // superblocks, filter intra, intra edge
  if (!reduced) {
    bits.U(4); // interintra, masked compound, warped motion, dual filter
    const bool orderHint = bits.U(1) != 0;
    if (orderHint) bits.U(2);
    int screenContent = 2;
    if (!bits.U(1)) screenContent = int(bits.U(1));
    if (screenContent > 0 && !bits.U(1)) bits.U(1);
    if (orderHint) bits.U(3);
  }
  bits.U(3); // superres, cdef, restoration
  // color_config
  const bool high = bits.U(1) != 0;
  int depth = 8;
  if (profile == 2 && high)
    depth = bits.U(1) ? 12 : 10;
  else if (high)
    depth = 10;
  const bool mono = profile == 1 ? false : bits.U(1) != 0;
  uint32_t primaries = 2, transfer = 2, matrix = 2;
  if (bits.U(1)) {
    primaries = bits.U(8);
    transfer = bits.U(8);
    matrix = bits.U(8);
  }
  int chroma = 1;
  if (mono) {
    chroma = 0;
  } else if (primaries == 1 && transfer == 13 && matrix == 0) {
    chroma = 3;
  } else {
    bits.U(1); // colour range
    if (profile == 0) {
      chroma = 1;
    } else if (profile == 1) {
      chroma = 3;
    } else if (depth == 12) {
      const bool x = bits.U(1) != 0;
      const bool y = x ? bits.U(1) != 0 : false;
      chroma = x ? (y ? 1 : 2) : 3;
    } else {
      chroma = 2;
    }
  }
  if (!bits.Ok) return false;
  header.BitDepth = depth;
  header.Chroma = chroma;
  header.Described = true;
  out.Merge(header);
  return true;
}

constexpr int ObuSequenceHeader = 1, ObuFrameHeader = 3, ObuFrame = 6;

// The OBUs of a stream: sequence headers read, frames counted.
bool ReadObus(uint64_t dataSize, const TItemRead &read, TCodedSize &size, std::string &word) {
  uint64_t offset = 0;
  for (uint32_t units = 0; offset < dataSize; ++units) {
    if (units == MaxStreamUnits) {
      word = "more than " + std::to_string(MaxStreamUnits) + " OBUs in an image";
      return false;
    }
    uint8_t head[10] = {};
    const size_t got = size_t(std::min<uint64_t>(sizeof head, dataSize - offset));
    if (!read(offset, head, got)) {
      word = "AV1 data unreadable";
      return false;
    }
    const int type = (head[0] >> 3) & 15;
    size_t header = 1 + ((head[0] >> 2) & 1);
    uint64_t length = 0;
    if (head[0] & 2) {
      int shift = 0;
      for (;; shift += 7) {
        if (header >= got || shift > 49) {
          word = "AV1 OBU size cut short";
          return false;
        }
        const uint8_t byte = head[header++];
        length |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
      }
    } else {
      length = dataSize - offset - std::min<uint64_t>(header, dataSize - offset);
    }
    if (header > dataSize - offset || length > dataSize - offset - header) {
      word = "AV1 OBU beyond its image's data";
      return false;
    }
    if (type == ObuSequenceHeader) {
      std::vector<uint8_t> obu(size_t(std::min<uint64_t>(length, MaxHeaderBytes)));
      if (!read(offset + header, obu.data(), obu.size()) ||
          !ReadSequenceHeader(obu.data(), obu.size(), size)) {
        word = "damaged AV1 sequence header";
        return false;
      }
    } else if (type == ObuFrameHeader || type == ObuFrame) {
      ++size.Pictures;
    }
    offset += header + length;
    ++size.Units;
  }
  return true;
}

} // namespace

bool ReadAv1Stream(const uint8_t *av1c, size_t av1cSize, uint64_t dataSize, const TItemRead &read,
                   TCodedSize &size, std::string &word) {
  if (av1cSize < 4) {
    word = "AV1 configuration cut short";
    return false;
  }
  // The configuration's own fields: depth and subsampling as the file type states them.
  TCodedSize config;
  const bool high = (av1c[2] & 0x40) != 0, twelve = (av1c[2] & 0x20) != 0;
  config.BitDepth = twelve ? 12 : high ? 10 : 8;
  const bool mono = (av1c[2] & 0x10) != 0, x = (av1c[2] & 8) != 0, y = (av1c[2] & 4) != 0;
  config.Chroma = mono ? 0 : x ? (y ? 1 : 2) : 3;
  size.BitDepth = std::max(size.BitDepth, config.BitDepth);
  size.Chroma = std::max(size.Chroma, config.Chroma);
  const TItemRead configObus = [&](uint64_t offset, void *out, size_t n) {
    if (offset > av1cSize - 4 || n > av1cSize - 4 - offset) return false;
    std::copy(av1c + 4 + offset, av1c + 4 + offset + n, static_cast<uint8_t *>(out));
    return true;
  };
  TCodedSize fromConfig;
  if (!ReadObus(av1cSize - 4, configObus, fromConfig, word)) return false;
  fromConfig.Pictures = 0;
  size.Merge(fromConfig);
  return ReadObus(dataSize, read, size, word);
}

} // namespace lorvane
