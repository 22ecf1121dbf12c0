#include "FormatFixture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace lorvane::test {

TRgbaPicture TestPicture(int width, int height, bool alpha, bool grey) {
  TRgbaPicture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *px = p.Rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      // Red grows to the right, green downwards, and blue falls as both grow, so a swapped axis or
      // channel changes the picture. The divisor is at least 1 for a side of a single pixel. In a
      // width of 5, red runs 0, 63, 127, 191, 255.
      int r = 255 * x / std::max(width - 1, 1), g = 255 * y / std::max(height - 1, 1), b = 255 - (r + g) / 2;
      // Sharp blocks: the orientation shows in where they are.
      if (x < width / 4 && y < height / 4) r = g = b = 20;
      // The red block sits in the right quarter, in the third quarter of the height. Together with
      // the dark block at the top left it leaves no turn or mirroring that looks the same.
      if (x >= width * 3 / 4 && y >= height / 2 && y < height * 3 / 4) r = 230, g = 40, b = 40;
      // The weights add up to 10, so a pixel that is already grey keeps its value when PngRows
      // applies the same formula.
      if (grey) r = g = b = (r * 3 + g * 6 + b) / 10;
      px[0] = uint8_t(r);
      px[1] = uint8_t(g);
      px[2] = uint8_t(b);
      // Alpha runs from 0 at the left to 255 at the right; the colours are not multiplied by it.
      px[3] = alpha ? uint8_t(255 * x / std::max(width - 1, 1)) : 255;
    }
  return p;
}

TBitmap24 OverMatte(const TRgbaPicture &picture, uint32_t matte) {
  TBitmap24 out(picture.Width, picture.Height);
  // The matte is 0xRRGGBB, while the bitmap's pixels are blue, green, red; hence the index 2 - c
  // below.
  const int m[3] = {int(matte >> 16 & 0xFF), int(matte >> 8 & 0xFF), int(matte & 0xFF)};
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      const uint8_t *px = picture.Rgba.data() + (size_t(y) * size_t(picture.Width) + size_t(x)) * 4;
      uint8_t *o = out.Row(y) + size_t(x) * 3;
      // Adding 127 rounds to the nearest value. Colour 200 at alpha 128 over matte 255 gives
      // (25600 + 32385 + 127) / 255 = 227. Alpha 255 returns the colour and alpha 0 the matte,
      // both exactly.
      for (int c = 0; c < 3; ++c)
        o[2 - c] = uint8_t((px[c] * px[3] + m[c] * (255 - px[3]) + 127) / 255);
    }
  return out;
}

TRgbaPicture InPalette(const TRgbaPicture &picture) {
  TRgbaPicture out = picture;
  // Keeps 3 bits of red, 3 of green and 2 of blue, just what a palette entry in PngBytes can hold:
  // 200, 100, 150 becomes 192, 96, 128. The masks must change together with that palette and with
  // the index in PngRows.
  for (size_t i = 0; i < out.Rgba.size(); i += 4) {
    out.Rgba[i] &= 0xE0;
    out.Rgba[i + 1] &= 0xE0;
    out.Rgba[i + 2] &= 0xC0;
  }
  return out;
}

namespace {

struct TPngOut {
  std::vector<uint8_t> Bytes;
};

// libpng hands over the file in pieces, in order, so appending them is enough.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<TPngOut *>(png_get_io_ptr(png));
  out->Bytes.insert(out->Bytes.end(), data, data + length);
}
// Has to exist though there is nothing to flush: given a null function, libpng uses its own, which
// takes the io pointer for a FILE.
void Flush(png_structp) {}

// The rows libpng is to write for the kind: its channels and bytes a sample.
std::vector<uint8_t> PngRows(const TRgbaPicture &p, TPngKind kind, int &colorType, int &depth) {
  std::vector<uint8_t> rows;
  depth = kind == TPngKind::Rgb16 ? 16 : 8;
  for (size_t i = 0; i < p.Rgba.size(); i += 4) {
    const uint8_t *px = &p.Rgba[i];
    const uint8_t grey = uint8_t((px[0] * 3 + px[1] * 6 + px[2]) / 10);
    switch (kind) {
    case TPngKind::Grey:
      rows.push_back(grey);
      break;
    case TPngKind::GreyAlpha:
      rows.insert(rows.end(), {grey, px[3]});
      break;
    case TPngKind::Rgba:
      rows.insert(rows.end(), px, px + 4);
      break;
    case TPngKind::Rgb16:
      // PNG stores 16-bit samples high byte first, so the picture's value leads: 0xC8 is written
      // as C8 92. A reader that takes the low byte instead gets a clearly different picture.
      for (int c = 0; c < 3; ++c)
        rows.insert(rows.end(), {px[c], uint8_t(px[c] ^ 0x5A)}); // low bytes of noise
      break;
    case TPngKind::Palette:
      // Packs the index as three bits of red, three of green and two of blue: 200, 100, 150 gives
      // 192 + 12 + 2 = 206, whose palette entry is 192, 96, 128.
      rows.push_back(uint8_t((px[0] >> 5) << 5 | (px[1] >> 5) << 2 | px[2] >> 6));
      break;
    // Interlaced pictures land here too: their rows are ordinary RGB, and libpng splits them into
    // passes.
    default:
      rows.insert(rows.end(), px, px + 3);
      break;
    }
  }
  colorType = kind == TPngKind::Grey        ? PNG_COLOR_TYPE_GRAY
              : kind == TPngKind::GreyAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA
              : kind == TPngKind::Rgba      ? PNG_COLOR_TYPE_RGBA
              : kind == TPngKind::Palette   ? PNG_COLOR_TYPE_PALETTE
                                            : PNG_COLOR_TYPE_RGB;
  return rows;
}

} // namespace

std::vector<uint8_t> PngBytes(const TRgbaPicture &picture, TPngKind kind,
                              const std::vector<uint8_t> &iccProfile, const std::vector<uint8_t> &tiff) {
  TPngOut out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point; the caller then gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, WriteToVector, Flush);
  int colorType = 0, depth = 8;
  // Comes before the header, which needs the colour type and depth that PngRows sets.
  const std::vector<uint8_t> rows = PngRows(picture, kind, colorType, depth);
  png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height), depth, colorType,
               kind == TPngKind::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  if (kind == TPngKind::Palette) {
    for (int i = 0; i < 256; ++i)
      palette[size_t(i)] = {png_byte((i >> 5) << 5), png_byte(((i >> 2) & 7) << 5), png_byte((i & 3) << 6)};
    png_set_PLTE(png, info, palette.data(), 256);
  }
  if (!iccProfile.empty())
    png_set_iCCP(png, info, "icc", PNG_COMPRESSION_TYPE_BASE, iccProfile.data(),
                 png_uint_32(iccProfile.size()));
  // The PNG chunk holds the bare TIFF structure, without the "Exif\0\0" that opens a JPEG's APP1
  // payload.
  if (!tiff.empty()) png_set_eXIf_1(png, info, png_uint_32(tiff.size()), const_cast<png_bytep>(tiff.data()));
  // Writes the header with the palette, profile and EXIF set so far, so those must be set above
  // this line.
  png_write_info(png, info);
  // Rows are packed without padding, so dividing by the height gives the stride of any kind. The
  // height must not be 0.
  const size_t stride = rows.size() / size_t(picture.Height);
  std::vector<png_bytep> pointers;
  for (int y = 0; y < picture.Height; ++y)
    pointers.push_back(const_cast<png_bytep>(rows.data() + stride * size_t(y)));
  // Takes the whole picture at once, which lets libpng make the seven Adam7 passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.Bytes;
}

namespace {

// The file the muxer holds; the muxer is deleted.
std::vector<uint8_t> Assembled(WebPMux *mux) {
  WebPData out;
  WebPDataInit(&out);
  WebPMuxAssemble(mux, &out);
  // The assembled bytes belong to libwebp, so they are copied before WebPDataClear frees them.
  std::vector<uint8_t> bytes(out.bytes, out.bytes + out.size);
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  return bytes;
}

std::vector<uint8_t> WithChunks(const uint8_t *webp, size_t size, const std::vector<uint8_t> &iccProfile,
                                const std::vector<uint8_t> &tiff, const std::vector<uint8_t> &xmp) {
  if (iccProfile.empty() && tiff.empty() && xmp.empty()) return std::vector<uint8_t>(webp, webp + size);
  WebPMux *mux = WebPMuxNew();
  const WebPData image = {webp, size};
  WebPMuxSetImage(mux, &image, 1);
  if (!iccProfile.empty()) {
    const WebPData icc = {iccProfile.data(), iccProfile.size()};
    WebPMuxSetChunk(mux, "ICCP", &icc, 1);
  }
  if (!tiff.empty()) {
    const WebPData exif = {tiff.data(), tiff.size()};
    WebPMuxSetChunk(mux, "EXIF", &exif, 1);
  }
  if (!xmp.empty()) {
    const WebPData packet = {xmp.data(), xmp.size()};
    WebPMuxSetChunk(mux, "XMP ", &packet, 1);
  }
  return Assembled(mux);
}

} // namespace

std::vector<uint8_t> WebpBytes(const TRgbaPicture &picture, bool lossless,
                               const std::vector<uint8_t> &iccProfile, const std::vector<uint8_t> &tiff,
                               const std::vector<uint8_t> &xmp) {
  uint8_t *out = nullptr;
  const size_t size = lossless ? WebPEncodeLosslessRGBA(picture.Rgba.data(), picture.Width, picture.Height,
                                                        picture.Width * 4, &out)
                               : WebPEncodeRGBA(picture.Rgba.data(), picture.Width, picture.Height,
                                                picture.Width * 4, 95, &out);
  std::vector<uint8_t> bytes = WithChunks(out, size, iccProfile, tiff, xmp);
  WebPFree(out);
  return bytes;
}

namespace {

int AppendGif(GifFileType *gif, const GifByteType *bytes, int length) {
  auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// The picture's indices into a palette of at most 255 colours; index 255 is transparent.
struct TGifPicture {
  std::vector<GifByteType> Indices;
  GifColorType Colors[256] = {};
};

TGifPicture QuantizeForGif(const TRgbaPicture &picture, const TGifOptions &options) {
  const size_t pixels = size_t(picture.Width) * size_t(picture.Height);
  std::vector<GifByteType> r(pixels), g(pixels), b(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    r[i] = picture.Rgba[i * 4];
    g[i] = picture.Rgba[i * 4 + 1];
    b[i] = picture.Rgba[i * 4 + 2];
  }
  TGifPicture out;
  out.Indices.resize(pixels);
  int size = 255;
  GifQuantizeBuffer(unsigned(picture.Width), unsigned(picture.Height), &size, r.data(), g.data(), b.data(),
                    out.Indices.data(), out.Colors);
  if (options.Transparent)
    for (size_t i = 0; i < pixels; ++i)
      if (picture.Rgba[i * 4 + 3] < 128) out.Indices[i] = 255;
  return out;
}

bool PutGifFrame(GifFileType *gif, const TGifPicture &frame, int width, int height, bool interlaced) {
  if (EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_OK) return false;
  std::vector<GifByteType> row(static_cast<size_t>(width));
  static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    for (int y = interlaced ? start[pass] : 0; y < height; y += interlaced ? step[pass] : 1) {
      std::memcpy(row.data(), frame.Indices.data() + size_t(y) * size_t(width), size_t(width));
      if (EGifPutLine(gif, row.data(), width) != GIF_OK) return false;
    }
  return true;
}

} // namespace

std::vector<uint8_t> GifBytes(const TRgbaPicture &picture, const TGifOptions &options) {
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType *gif = EGifOpen(&bytes, AppendGif, &error);
  if (!gif) return {};
  EGifSetGifVersion(gif, true);
  const TGifPicture first = QuantizeForGif(picture, options);
  ColorMapObject *map = GifMakeMapObject(256, first.Colors);
  bool ok = map && EGifPutScreenDesc(gif, picture.Width, picture.Height, 8, 0, map) == GIF_OK;
  if (ok && options.Transparent) {
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, 255};
    GifByteType block[4];
    const size_t length = EGifGCBToExtension(&control, block);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
  }
  ok = ok && PutGifFrame(gif, first, picture.Width, picture.Height, options.Interlaced);
  if (ok && options.Animated) {
    TGifPicture negative = first;
    for (GifByteType &index : negative.Indices)
      index = GifByteType(254 - std::min<int>(index, 254));
    ok = PutGifFrame(gif, negative, picture.Width, picture.Height, false);
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok ? bytes : std::vector<uint8_t>();
}

TRgbaPicture InGifPalette(const TRgbaPicture &picture, const TGifOptions &options) {
  const TGifPicture gif = QuantizeForGif(picture, options);
  TRgbaPicture out = picture;
  for (size_t i = 0; i < gif.Indices.size(); ++i) {
    const GifColorType &c = gif.Colors[gif.Indices[i]];
    const bool clear = gif.Indices[i] == 255 && options.Transparent;
    out.Rgba[i * 4] = clear ? 0 : c.Red;
    out.Rgba[i * 4 + 1] = clear ? 0 : c.Green;
    out.Rgba[i * 4 + 2] = clear ? 0 : c.Blue;
    out.Rgba[i * 4 + 3] = clear ? 0 : 255;
  }
  return out;
}

std::vector<uint8_t> AnimatedWebpBytes(const TRgbaPicture &picture) {
  // The second frame is the negative with its alpha kept, so a reader that shows the wrong frame
  // or mixes the two is far off the first.
  TRgbaPicture negative = picture;
  for (size_t i = 0; i < negative.Rgba.size(); ++i)
    if (i % 4 != 3) negative.Rgba[i] = uint8_t(255 - negative.Rgba[i]);
  WebPMux *mux = WebPMuxNew();
  for (const TRgbaPicture *frame : {&picture, static_cast<const TRgbaPicture *>(&negative)}) {
    uint8_t *out = nullptr;
    const size_t size =
        WebPEncodeLosslessRGBA(frame->Rgba.data(), frame->Width, frame->Height, frame->Width * 4, &out);
    WebPMuxFrameInfo info;
    std::memset(&info, 0, sizeof info);
    info.bitstream = {out, size};
    info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    // Without blending, a frame replaces what lies under it even where it is transparent.
    info.blend_method = WEBP_MUX_NO_BLEND;
    // The frame is copied into the muxer, so the encoder's buffer can be freed within the loop.
    WebPMuxPushFrame(mux, &info, 1);
    WebPFree(out);
  }
  // A white background and a loop count of 0, which means repeating without end.
  WebPMuxAnimParams params = {0xFFFFFFFF, 0};
  WebPMuxSetAnimationParams(mux, &params);
  return Assembled(mux);
}

namespace {

heif_error WriteHeif(heif_context *, const void *data, size_t size, void *userdata) {
  auto *bytes = static_cast<std::vector<uint8_t> *>(userdata);
  // Appends, as the writer may be called more than once; HeifBytes therefore clears the vector
  // before writing.
  bytes->insert(bytes->end(), static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

} // namespace

bool HeifBytes(const TRgbaPicture &picture, const THeifOptions &options, std::vector<uint8_t> &bytes) {
  static const bool initialised = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)initialised;
  const TRgbaPicture stored = StoredFor(picture, options.Orientation);
  heif_context *context = heif_context_alloc();
  heif_encoder *encoder = nullptr;
  const heif_compression_format format =
      options.Kind == THeifKind::Heic ? heif_compression_HEVC : heif_compression_AV1;
  if (heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok) {
    heif_context_free(context);
    return false;
  }
  heif_encoder_set_lossy_quality(encoder, 90);
  const bool deep = options.BitDepth > 8;
  const heif_chroma chroma =
      deep ? (options.Alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (options.Alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image *image = nullptr;
  heif_image_create(stored.Width, stored.Height, heif_colorspace_RGB, chroma, &image);
  heif_image_add_plane(image, heif_channel_interleaved, stored.Width, stored.Height,
                       deep ? options.BitDepth : 8);
  int stride = 0;
  uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  const int channels = options.Alpha ? 4 : 3;
  for (int y = 0; y < stored.Height; ++y)
    for (int x = 0; x < stored.Width; ++x) {
      const uint8_t *px = stored.Rgba.data() + (size_t(y) * size_t(stored.Width) + size_t(x)) * 4;
      for (int c = 0; c < channels; ++c) {
        if (deep) {
          const unsigned v = unsigned(px[c]) << (options.BitDepth - 8) | px[c] >> (16 - options.BitDepth);
          uint8_t *at = plane + size_t(y) * size_t(stride) + (size_t(x) * channels + size_t(c)) * 2;
          at[0] = uint8_t(v & 0xFF);
          at[1] = uint8_t(v >> 8);
        } else {
          plane[size_t(y) * size_t(stride) + size_t(x) * channels + size_t(c)] = px[c];
        }
      }
    }
  if (!options.IccProfile.empty())
    heif_image_set_raw_color_profile(image, "prof", options.IccProfile.data(), options.IccProfile.size());
  if (options.NclxPrimaries != 0) {
    heif_color_profile_nclx *nclx = heif_nclx_color_profile_alloc();
    heif_nclx_color_profile_set_color_primaries(nclx, uint16_t(options.NclxPrimaries));
    heif_nclx_color_profile_set_transfer_characteristics(nclx, 13); // sRGB
    heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
    heif_nclx_color_profile_free(nclx);
  }
  heif_encoding_options *encoding = heif_encoding_options_alloc();
  encoding->image_orientation = heif_orientation(options.Orientation);
  heif_image_handle *handle = nullptr;
  bool ok = heif_context_encode_image(context, image, encoder, encoding, &handle).code == heif_error_Ok;
  if (ok && !options.Tiff.empty()) {
    // HEIF puts the offset of the TIFF header (here 0) before the EXIF block.
    std::vector<uint8_t> exif{0, 0, 0, 0};
    exif.insert(exif.end(), options.Tiff.begin(), options.Tiff.end());
    ok = heif_context_add_exif_metadata(context, handle, exif.data(), int(exif.size())).code == heif_error_Ok;
  }
  if (ok && !options.Xmp.empty())
    ok = heif_context_add_XMP_metadata(context, handle, options.Xmp.data(), int(options.Xmp.size())).code ==
         heif_error_Ok;
  bytes.clear();
  heif_writer writer = {1, WriteHeif};
  if (ok) ok = heif_context_write(context, &writer, &bytes).code == heif_error_Ok;
  heif_encoding_options_free(encoding);
  if (handle) heif_image_handle_release(handle);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return ok;
}

TRgbaPicture StoredFor(const TRgbaPicture &seen, int orientation) {
  // The stored picture is the seen one under the inverse transformation.
  static const int inverse[9] = {1, 1, 2, 3, 4, 5, 8, 7, 6};
  // Only 6 and 8, the two quarter turns, undo each other; the rest are their own inverse. A value
  // outside 1 to 8 counts as upright.
  const int o = orientation >= 1 && orientation <= 8 ? inverse[orientation] : 1;
  const int w = seen.Width, h = seen.Height;
  const bool swap = o >= 5;
  TRgbaPicture out{swap ? h : w, swap ? w : h, std::vector<uint8_t>(seen.Rgba.size())};
  // Walks the stored picture and fetches each pixel from its place (sx, sy) in the seen one, so no
  // target is left out. For orientation 6 and a seen 4 x 2, o is 8 and the result 2 x 4: its pixel
  // (0, 0) comes from (3, 0), the seen top right, and (0, 3) from (0, 0).
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) {
      int sx = x, sy = y;
      switch (o) {
      case 2:
        sx = w - 1 - x;
        break;
      case 3:
        sx = w - 1 - x, sy = h - 1 - y;
        break;
      case 4:
        sy = h - 1 - y;
        break;
      case 5:
        sx = y, sy = x;
        break;
      case 6:
        sx = y, sy = h - 1 - x;
        break;
      case 7:
        sx = w - 1 - y, sy = h - 1 - x;
        break;
      case 8:
        sx = w - 1 - y, sy = x;
        break;
      default:
        break;
      }
      std::memcpy(out.Rgba.data() + (size_t(y) * size_t(out.Width) + size_t(x)) * 4,
                  seen.Rgba.data() + (size_t(sy) * size_t(w) + size_t(sx)) * 4, 4);
    }
  return out;
}

double Psnr(const TBitmap24 &a, const TBitmap24 &b) {
  // Pictures of different size, or empty ones, score 0 and so fail any positive threshold.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return 0;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (size_t i = 0; i < a.Stride(); ++i) {
      const double d = double(a.Row(y)[i]) - double(b.Row(y)[i]);
      sum += d * d;
    }
  const double mse = sum / (double(a.Stride()) * a.Height());
  // Equal pictures would divide by zero, so they get a fixed 99. If all bytes differ by 5, the
  // mean square is 25 and the result about 34.2 dB; a difference of 1 gives about 48.1.
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace lorvane::test

// The HEVC encoder the fixtures write with, and the AV1 decoder on some damaged streams, keep a
// few blocks until the process ends.
extern "C" const char *__lsan_default_suppressions() { return "leak:libx265.so\nleak:libdav1d.so\n"; }
