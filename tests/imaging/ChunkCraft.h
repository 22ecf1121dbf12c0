#pragma once
// Files put together chunk by chunk at test time, with whatever lengths a case claims: PNG
// chunks with the CRC libpng checks, and the RIFF chunks of WebP. Standard library and
// zlib only, so a benchmark tool can link it as the tests do.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane::test {

// A PNG chunk: its length, type, data and the CRC over type and data. claimedLength, when not
// negative, stands in the length field instead of the data's size (the data stays as given).
std::vector<uint8_t> PngChunk(const std::string &type, const std::vector<uint8_t> &data,
                              int64_t claimedLength = -1);
// IHDR's data: 8-bit RGB (colour type 2) unless told otherwise.
std::vector<uint8_t> IhdrData(uint32_t width, uint32_t height, uint8_t bitDepth = 8, uint8_t colourType = 2,
                              uint8_t interlace = 0);
// The signature and the chunks after it.
std::vector<uint8_t> PngFile(const std::vector<std::vector<uint8_t>> &chunks);

// Where each chunk of a PNG file is, and of which type; the signature is not one.
struct TChunkAt {
  std::string Type;
  size_t Offset = 0; // of the chunk's first byte (its length or RIFF size field)
  size_t Bytes = 0;  // the whole chunk, header to CRC or padding
};
std::vector<TChunkAt> PngChunks(const std::vector<uint8_t> &png);
// The file with chunk put before its first chunk of the type.
std::vector<uint8_t> InsertBefore(const std::vector<uint8_t> &file, const std::vector<TChunkAt> &chunks,
                                  const std::string &type, const std::vector<uint8_t> &chunk);

// A RIFF chunk: its name, payload size and payload, padded to an even size.
std::vector<uint8_t> RiffChunk(const std::string &fourcc, const std::vector<uint8_t> &payload);
// A RIFF chunk's header alone, announcing size bytes.
std::vector<uint8_t> RiffChunkHead(const std::string &fourcc, uint32_t size);
// The chunks of a WebP file after "RIFF", its size and "WEBP".
std::vector<TChunkAt> WebpChunks(const std::vector<uint8_t> &webp);
// The bytes of one chunk of a file.
std::vector<uint8_t> ChunkBytes(const std::vector<uint8_t> &file, const TChunkAt &chunk);
// "RIFF", the size field, "WEBP".
std::vector<uint8_t> WebpHead(uint32_t riffSize);
// A WebP file of the chunks, its RIFF size theirs.
std::vector<uint8_t> WebpFile(const std::vector<std::vector<uint8_t>> &chunks);
// VP8X's payload: its flags and the canvas size.
std::vector<uint8_t> Vp8xData(uint8_t flags, uint32_t width, uint32_t height);

} // namespace lorvane::test
