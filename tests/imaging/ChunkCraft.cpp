#include "ChunkCraft.h"

#include <algorithm>
#include <zlib.h>

namespace lorvane::test {

namespace {

void PutBigEndian32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(v >> shift));
}
void PutLittleEndian32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(uint8_t(v >> shift));
}
uint32_t BigEndian32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t LittleEndian32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::vector<uint8_t> PngChunk(const std::string &type, const std::vector<uint8_t> &data,
                              int64_t claimedLength) {
  std::vector<uint8_t> chunk;
  chunk.reserve(data.size() + 12);
  PutBigEndian32(chunk, claimedLength < 0 ? uint32_t(data.size()) : uint32_t(claimedLength));
  chunk.insert(chunk.end(), type.begin(), type.begin() + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  uLong crc = crc32(0, chunk.data() + 4, 4);
  crc = crc32_z(crc, data.data(), data.size());
  PutBigEndian32(chunk, uint32_t(crc));
  return chunk;
}

std::vector<uint8_t> IhdrData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                              uint8_t interlace) {
  std::vector<uint8_t> data;
  PutBigEndian32(data, width);
  PutBigEndian32(data, height);
  data.insert(data.end(), {bitDepth, colourType, 0, 0, interlace});
  return data;
}

std::vector<uint8_t> PngFile(const std::vector<std::vector<uint8_t>> &chunks) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const std::vector<uint8_t> &chunk : chunks)
    file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

std::vector<TChunkAt> PngChunks(const std::vector<uint8_t> &png) {
  std::vector<TChunkAt> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t bytes = size_t(BigEndian32(png.data() + at)) + 12;
    chunks.push_back({std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8), at, bytes});
    at += bytes;
  }
  return chunks;
}

std::vector<uint8_t> InsertBefore(const std::vector<uint8_t> &file, const std::vector<TChunkAt> &chunks,
                                  const std::string &type, const std::vector<uint8_t> &chunk) {
  std::vector<uint8_t> out = file;
  for (const TChunkAt &at : chunks)
    if (at.Type == type) {
      out.insert(out.begin() + long(at.Offset), chunk.begin(), chunk.end());
      break;
    }
  return out;
}

std::vector<uint8_t> RiffChunkHead(const std::string &fourcc, uint32_t size) {
  std::vector<uint8_t> head(fourcc.begin(), fourcc.begin() + 4);
  PutLittleEndian32(head, size);
  return head;
}

std::vector<uint8_t> RiffChunk(const std::string &fourcc, const std::vector<uint8_t> &payload) {
  std::vector<uint8_t> chunk = RiffChunkHead(fourcc, uint32_t(payload.size()));
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  if (payload.size() & 1) chunk.push_back(0);
  return chunk;
}

std::vector<TChunkAt> WebpChunks(const std::vector<uint8_t> &webp) {
  std::vector<TChunkAt> chunks;
  for (size_t at = 12; at + 8 <= webp.size();) {
    const uint32_t size = LittleEndian32(webp.data() + at + 4);
    const size_t bytes = 8 + size_t(size) + (size & 1);
    chunks.push_back({std::string(webp.begin() + long(at), webp.begin() + long(at) + 4), at, bytes});
    at += bytes;
  }
  return chunks;
}

std::vector<uint8_t> ChunkBytes(const std::vector<uint8_t> &file, const TChunkAt &chunk) {
  const size_t end = std::min(file.size(), chunk.Offset + chunk.Bytes);
  return std::vector<uint8_t>(file.begin() + long(chunk.Offset), file.begin() + long(end));
}

std::vector<uint8_t> WebpHead(uint32_t riffSize) {
  std::vector<uint8_t> head = {'R', 'I', 'F', 'F'};
  PutLittleEndian32(head, riffSize);
  head.insert(head.end(), {'W', 'E', 'B', 'P'});
  return head;
}

std::vector<uint8_t> WebpFile(const std::vector<std::vector<uint8_t>> &chunks) {
  size_t size = 4;
  for (const std::vector<uint8_t> &chunk : chunks)
    size += chunk.size();
  std::vector<uint8_t> file = WebpHead(uint32_t(size));
  for (const std::vector<uint8_t> &chunk : chunks)
    file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

std::vector<uint8_t> Vp8xData(uint8_t flags, uint32_t width, uint32_t height) {
  std::vector<uint8_t> data = {flags, 0, 0, 0};
  for (const uint32_t side : {width - 1, height - 1})
    data.insert(data.end(), {uint8_t(side), uint8_t(side >> 8), uint8_t(side >> 16)});
  return data;
}

} // namespace lorvane::test
