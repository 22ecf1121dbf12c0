#include "ImagingTestSupport.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include "JpegError.h"

namespace lorvane::test {

// Fills the whole stride rather than three bytes a pixel, so a comparison that walks the stride
// finds the value in every byte.
TBitmap24 Uniform(int width, int height, uint8_t value) {
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    std::fill(bitmap.Row(y), bitmap.Row(y) + bitmap.Stride(), value);
  return bitmap;
}

// The first row sets the width and the others are read to that length, so none may be shorter. No
// rows give a 0 x 0 bitmap.
TBitmap24 Grey(const std::vector<std::vector<uint8_t>> &rows) {
  const int height = int(rows.size());
  const int width = height ? int(rows[0].size()) : 0;
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::fill(bitmap.Row(y) + 3 * x, bitmap.Row(y) + 3 * x + 3, rows[size_t(y)][size_t(x)]);
  return bitmap;
}

std::vector<uint8_t> GreyRow(const TBitmap24 &bitmap, int y) {
  std::vector<uint8_t> row;
  for (int x = 0; x < bitmap.Width(); ++x)
    row.push_back(bitmap.Pixel(x, y)[0]);
  return row;
}

// Blue grows from left to right, green from top to bottom, red along the diagonal. Halving them
// leaves room for bands and noise: at most 127 + 90 + 12 = 229, so only the lower clamp ever acts.
// Noise is drawn once a channel in row order, so reordering the loops changes the picture a seed
// gives.
TBitmap24 PhotoLike(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      // Seven vertical bands, the odd ones 90 brighter: at width 70, x = 9 gives 63 / 70 = 0 and
      // no lift, x = 10 gives 70 / 70 = 1 and the first hard edge.
      const int edge = (x * 7 / std::max(width, 1)) % 2 ? 90 : 0;
      const int base[3] = {x * 255 / std::max(width, 1), y * 255 / std::max(height, 1), (x + y) % 256};
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = uint8_t(std::clamp(base[c] / 2 + edge + noise(random), 0, 255));
    }
  }
  return bitmap;
}

namespace {

// Lives in the caller of Encode, outside the frame that calls setjmp. Because Buffer starts null,
// jpeg_mem_dest allocates it with malloc, and the caller has to release it with free.
struct TOutput {
  unsigned char *Buffer = nullptr;
  unsigned long Size = 0;
};

// Encodes height copies of row; libjpeg calls only, with no destructor between setjmp and a jump.
bool Encode(int width, int height, int components, J_COLOR_SPACE in, J_COLOR_SPACE file, bool adobeMarker,
            JSAMPLE *row, TOutput &output) {
  jpeg_compress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &output.Buffer, &output.Size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = in;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, file);
  // Must follow jpeg_set_colorspace, which sets this flag itself: for CMYK and YCCK it turns the
  // marker on, and the plain CMYK fixtures need it off.
  cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW rows[1] = {row};
  while (cinfo.next_scanline < cinfo.image_height)
    jpeg_write_scanlines(&cinfo, rows, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Repeats the pixel across one row, which Encode then writes height times. The bytes are copied
// out before the buffer is freed, and the throw comes after both.
std::vector<uint8_t> EncodeOrThrow(int width, int height, int components, J_COLOR_SPACE in,
                                   J_COLOR_SPACE file, bool adobeMarker, const uint8_t *pixel) {
  std::vector<JSAMPLE> row(size_t(width) * size_t(components));
  for (int x = 0; x < width; ++x)
    std::copy(pixel, pixel + components, row.begin() + x * components);
  TOutput output;
  const bool ok = Encode(width, height, components, in, file, adobeMarker, row.data(), output);
  std::vector<uint8_t> bytes;
  if (ok) bytes.assign(output.Buffer, output.Buffer + output.Size);
  std::free(output.Buffer);
  if (!ok) throw std::runtime_error("libjpeg could not make the fixture");
  return bytes;
}

} // namespace

std::vector<uint8_t> EncodeGreyJpeg(int width, int height, uint8_t value) {
  return EncodeOrThrow(width, height, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, &value);
}

std::vector<uint8_t> EncodeCmykJpeg(int width, int height, const uint8_t (&cmyk)[4], bool adobeMarker,
                                    bool ycck) {
  return EncodeOrThrow(width, height, 4, JCS_CMYK, ycck ? JCS_YCCK : JCS_CMYK, adobeMarker, cmyk);
}

namespace {

// Reading the header is enough, since it takes in the tables that stand before the first scan. The
// caller's table must already hold DCTSIZE2 (64) entries; without a table in slot 0 it stays
// untouched and the answer is false.
bool ReadTable(const std::vector<uint8_t> &jpeg, std::vector<uint16_t> &table) {
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.quant_tbl_ptrs[0])
    for (int k = 0; k < DCTSIZE2; ++k)
      table[size_t(k)] = cinfo.quant_tbl_ptrs[0]->quantval[k];
  const bool ok = cinfo.quant_tbl_ptrs[0] != nullptr;
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

// Sets up a compressor but never starts it, so no destination or picture size is needed. The
// entries come in the same order as in ReadTable, so the two results can be compared directly.
bool MakeTable(int quality, std::vector<uint16_t> &table) {
  jpeg_compress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  for (int k = 0; k < DCTSIZE2; ++k)
    table[size_t(k)] = cinfo.quant_tbl_ptrs[0]->quantval[k];
  jpeg_destroy_compress(&cinfo);
  return true;
}

} // namespace

namespace {

// libjpeg calls only, as in Encode; rows go straight into the bitmap.
bool Decode(const std::vector<uint8_t> &jpeg, TBitmap24 &bitmap, int scale) {
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // These options must follow jpeg_read_header, which sets defaults of its own, and precede
  // jpeg_start_decompress, which works out the output size from the scale: 97 pixels at 1/2 become
  // 49, rounded up.
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(scale);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  bitmap.Resize(int(cinfo.output_width), int(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = bitmap.Row(int(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

} // namespace

TBitmap24 DecodeWithLibjpeg(const std::vector<uint8_t> &jpeg, int scale) {
  TBitmap24 bitmap;
  if (!Decode(jpeg, bitmap, scale)) throw std::runtime_error("libjpeg could not decode the fixture");
  return bitmap;
}

std::vector<uint16_t> LuminanceTable(const std::vector<uint8_t> &jpeg) {
  std::vector<uint16_t> table(DCTSIZE2);
  if (jpeg.empty() || !ReadTable(jpeg, table)) return {};
  return table;
}

std::vector<uint16_t> LibjpegLuminanceTable(int quality) {
  std::vector<uint16_t> table(DCTSIZE2);
  if (!MakeTable(quality, table)) return {};
  return table;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a writable
// string and FPath is taken from it afterwards.
TTempFolder::TTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-imaging-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  FPath = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TTempFolder::~TTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

// An empty variable counts as unset. A folder that cannot be opened gives an end iterator through
// the error_code overload, so the list is empty and the corpus test skips.
std::vector<std::filesystem::path> CorpusFiles() {
  const char *env = std::getenv("LORVANE_CORPUS");
  const std::filesystem::path folder = env && *env ? env : "/tmp/lorvane-corpus";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    std::string ext = entry.path().extension().string();
    // Lower case lets .JPG count too; the parameter is unsigned char because tolower is undefined
    // for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

// libjpeg calls only between setjmp and a jump.
bool EncodeProgressiveInto(const TBitmap24 &bitmap, int lumaH, int lumaV, int restartRows,
                           unsigned char *&buffer, unsigned long &size) {
  jpeg_compress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(bitmap.Width());
  cinfo.image_height = JDIMENSION(bitmap.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  // Set after jpeg_set_defaults, which would put back 2 x 2. The colour components stay at 1 x 1,
  // so these factors alone decide the subsampling: 2 x 2 halves the colour both ways, 1 x 1 keeps
  // it whole.
  cinfo.comp_info[0].h_samp_factor = lumaH;
  cinfo.comp_info[0].v_samp_factor = lumaV;
  cinfo.restart_in_rows = restartRows;
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

} // namespace

std::vector<uint8_t> EncodeProgressiveJpeg(const TBitmap24 &bitmap, int lumaH, int lumaV, int restartRows) {
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeProgressiveInto(bitmap, lumaH, lumaV, restartRows, buffer, size);
  std::vector<uint8_t> bytes;
  if (ok) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok) throw std::runtime_error("libjpeg could not make the fixture");
  return bytes;
}

namespace {

// A line "Name:   1234 kB" of /proc/self/status, in bytes; 0 when absent.
uint64_t StatusBytes(const char *name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  return 0;
}

} // namespace

TChildRun RunInChild(const std::function<bool()> &work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(fds[0]);
    // The high-water mark starts again from what the child has now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const uint64_t start = StatusBytes("VmRSS");
    TChildRun run;
    run.Result = work();
    run.Ran = true;
    const uint64_t peak = StatusBytes("VmHWM");
    run.PeakGrowthBytes = peak > start ? peak - start : 0;
    const ssize_t written = ::write(fds[1], &run, sizeof run);
    ::_exit(written == ssize_t(sizeof run) ? 0 : 1);
  }
  ::close(fds[1]);
  TChildRun run;
  if (::read(fds[0], &run, sizeof run) != ssize_t(sizeof run)) run = {};
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return run;
}

void KeepInHostileSet(const std::string &path, const std::string &name) {
  const char *folder = std::getenv("LORVANE_HOSTILE_SET");
  if (!folder || !*folder) return;
  std::error_code error;
  const std::filesystem::path kept = std::filesystem::path(folder) / name;
  std::filesystem::create_directories(folder, error);
  std::filesystem::remove(kept, error);
  std::filesystem::create_hard_link(path, kept, error);
  if (error) std::filesystem::copy_file(path, kept, error);
}

} // namespace lorvane::test
