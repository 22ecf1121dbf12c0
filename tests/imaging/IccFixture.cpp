/*
 * Makes ICC profiles with Little CMS, splices them into JPEG bytes as APP2 markers, and works out
 * the reference pictures that other decoders are compared with. The profile makers all finish in
 * Save, which turns a handle into bytes and closes it. Marker writing is done by hand on the byte
 * stream, while reading back and the ink pictures go through libjpeg. Those libjpeg functions
 * share one error route: Fail jumps back to the caller's setjmp, which frees the codec state and
 * throws.
 */
#include "IccFixture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <lcms2.h>

namespace lorvane::test {

namespace {

// Takes over the handle and closes it on success and failure alike. A null handle leaves bytes
// empty and so ends in the exception.
std::vector<uint8_t> Save(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  std::vector<uint8_t> bytes;
  // Called with a null buffer, cmsSaveProfileToMem only reports the size needed; the second call
  // writes the bytes.
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
  }
  if (profile) cmsCloseProfile(profile);
  if (bytes.empty()) throw std::runtime_error("profile not made");
  return bytes;
}

// Takes over curve, which serves all three channels and is therefore freed once. The profile keeps
// its own copy, so callers can pass a freshly built curve inline.
cmsHPROFILE RgbProfile(cmsCIExyYTRIPLE primaries, cmsToneCurve *curve) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  cmsToneCurve *curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  return profile;
}

// CMYK (0..1 ink) to Lab through a deliberately odd ink model: each ink a strong colour of
// its own, so converting through the profile and the plain formula differ by far.
cmsInt32Number SampleInks(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo) {
  // Full cyan alone gives rgb (0.5, 0.7, 1), where the plain formula gives (0, 1, 1); full black
  // gives 0 in every channel.
  const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
  double rgb[3] = {(1 - 0.5 * c) * (1 - 0.9 * y) * (1 - k), (1 - m) * (1 - 0.3 * c) * (1 - k),
                   (1 - 0.6 * y) * (1 - 0.8 * m) * (1 - k)};
  cmsCIELab lab;
  cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
  // The version 2 Lab encoding is the one a lut16 grid holds, matching the profile version set in
  // MakeCmykProfile.
  cmsFloat2LabEncodedV2(out, &lab);
  return TRUE;
}

struct TError {
  // Must stay the first member: libjpeg knows only this part, and Fail casts its address back to
  // the whole TError.
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
};
// libjpeg requires that error_exit doesn't return, and its default would end the process.
[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TError *>(cinfo->err)->Jump, 1); }

} // namespace

std::vector<uint8_t> MakeRgbProfile(TRgbProfile kind) {
  switch (kind) {
  case TRgbProfile::Srgb:
    return Save(cmsCreate_sRGBProfile());
  case TRgbProfile::AdobeRgb:
    return Save(
        RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256)));
  default: {
    // The sRGB curve with the P3 primaries.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    // Parametric type 4 takes gamma, a, b, c, d in that order: (aX + b)^gamma from d upwards and
    // cX below it. At the joint, 0.04045 / 12.92 is about 0.0031.
    return Save(RgbProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                           cmsBuildParametricToneCurve(nullptr, 4, srgb)));
  }
  }
}

// entries must be at least 2, since the table index is divided by entries - 1. With 24000 entries
// the three tables alone take 144000 bytes.
std::vector<uint8_t> MakeLargeRgbProfile(int entries) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.70, 0.29, 1}, {0.17, 0.80, 1}, {0.13, 0.04, 1}};
  // A gamma of 1.8, each channel's table a little apart so none is shared.
  cmsToneCurve *curves[3];
  std::vector<cmsUInt16Number> table(static_cast<size_t>(entries));
  // Channel c is raised by c steps of 65535; the min keeps the last entry from wrapping round to
  // 0.
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < entries; ++i)
      table[size_t(i)] =
          cmsUInt16Number(std::min(65535.0, 65535.0 * std::pow(double(i) / (entries - 1), 1.8) + c));
    // The curve copies the table, so the same buffer can be refilled for the next channel.
    curves[c] = cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(entries), table.data());
  }
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  for (cmsToneCurve *curve : curves)
    cmsFreeToneCurve(curve);
  return Save(profile);
}

TBitmap24 ConvertRgbWithLcms(const TBitmap24 &bitmap, const std::vector<uint8_t> &profile) {
  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
  // A transform doesn't need its profiles once it is created, so both are closed before the check
  // that may throw.
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  if (!transform) throw std::runtime_error("no transform");
  TBitmap24 converted = bitmap;
  for (int y = 0; y < converted.Height(); ++y)
    cmsDoTransform(transform, bitmap.Row(y), converted.Row(y), cmsUInt32Number(bitmap.Width()));
  cmsDeleteTransform(transform);
  return converted;
}

std::vector<uint8_t> MakeCmykProfile() {
  cmsHPROFILE rgbIn = cmsCreate_sRGBProfile(), labOut = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(rgbIn, TYPE_RGB_DBL, labOut, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  // toLab stays open past this point because SampleInks receives it as cargo for every grid node.
  cmsCloseProfile(rgbIn);
  cmsCloseProfile(labOut);
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1); // a grid alone is a lut16, which version 4 does not take
  cmsSetDeviceClass(profile, cmsSigInputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline *lut = cmsPipelineAlloc(nullptr, 4, 3);
  // Nine points for each of four inks make 9^4 = 6561 nodes of three values. The null table leaves
  // them to be filled by the sampling call.
  cmsStage *grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(grid, SampleInks, toLab, 0);
  // The pipeline now owns grid, so freeing lut frees both; cmsWriteTag stores a copy, which lets
  // that happen before Save.
  cmsPipelineInsertStage(lut, cmsAT_BEGIN, grid);
  cmsWriteTag(profile, cmsSigAToB0Tag, lut);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(lut);
  cmsDeleteTransform(toLab);
  return Save(profile);
}

// parts must be at least 1, and each part must fit a marker: 65535 less the 16 bytes of overhead
// leaves 65519.
std::vector<uint8_t> WithIcc(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &profile, int parts,
                             TIccDamage damage) {
  std::vector<uint8_t> data = profile;
  if (damage == TIccDamage::ProfileCut) data.resize(data.size() / 2);
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  // Rounded up so that the last part takes the remainder: 10 bytes in 3 parts go out as 4, 4 and
  // 2.
  const size_t chunk = (data.size() + size_t(parts) - 1) / size_t(parts);
  for (int i = 0; i < parts; ++i) {
    // The other markers keep their numbers and the full count, so two parts leave just "1 of 2".
    if (damage == TIccDamage::SecondMarkerMissing && i == 1) continue;
    const size_t from = size_t(i) * chunk, to = std::min(data.size(), from + chunk);
    // The length counts its own 2 bytes, the 12 of the signature with its closing zero, the
    // sequence number and the count, but not the FF E2 before it.
    const size_t length = 2 + 14 + (to - from);
    out.insert(out.end(), {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length)});
    const char signature[] = "ICC_PROFILE";
    out.insert(out.end(), signature, signature + sizeof signature);
    out.push_back(damage == TIccDamage::SequenceZero ? 0 : uint8_t(i + 1));
    out.push_back(uint8_t(parts));
    out.insert(out.end(), data.begin() + long(from), data.begin() + long(to));
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

std::vector<uint8_t> ReadIcc(const std::vector<uint8_t> &jpeg) {
  jpeg_decompress_struct cinfo;
  TError error;
  cinfo.err = jpeg_std_error(&error.Pub);
  error.Pub.error_exit = Fail;
  JOCTET *icc = nullptr;
  unsigned int length = 0;
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error("not readable");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  // Has to come before jpeg_read_header, which otherwise drops the APP2 contents as it passes
  // them.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  std::vector<uint8_t> profile;
  // False for absent or inconsistent markers, which leaves profile empty. The block comes from
  // malloc, hence the free below.
  if (jpeg_read_icc_profile(&cinfo, &icc, &length)) profile.assign(icc, icc + length);
  std::free(icc);
  jpeg_destroy_decompress(&cinfo);
  return profile;
}

// Both sides must be at least 2 pixels, as the gradients divide by width - 1 and height - 1.
std::vector<uint8_t> EncodeCmykGradient(int width, int height, bool ycck) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // Inverted, as stored with the Adobe marker: 255 is no ink.
      p[0] = uint8_t(255 - 255 * x / (width - 1));
      p[1] = uint8_t(255 - 255 * y / (height - 1));
      p[2] = uint8_t(255 - 255 * (x + y) / (width + height - 2));
      // Black alternates in 16-pixel squares between 255 (none) and 195, about 24 percent ink.
      p[3] = uint8_t(255 - 60 * ((x / 16 + y / 16) % 2));
    }
  jpeg_compress_struct cinfo;
  TError error;
  cinfo.err = jpeg_std_error(&error.Pub);
  error.Pub.error_exit = Fail;
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    throw std::runtime_error("not encoded");
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // Follows jpeg_set_defaults, which would reset the choice. Both colour spaces make libjpeg write
  // the Adobe marker.
  jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &pixels[size_t(cinfo.next_scanline) * size_t(width) * 4];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // buffer and size are final only after jpeg_finish_compress, since the library may move the
  // buffer as it grows.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

TBitmap24 ConvertWithLcms(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &profile) {
  jpeg_decompress_struct cinfo;
  TError error;
  cinfo.err = jpeg_std_error(&error.Pub);
  error.Pub.error_exit = Fail;
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw std::runtime_error("not readable");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // libjpeg undoes YCCK here but leaves the samples inverted as stored.
  cinfo.out_color_space = JCS_CMYK;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  const int width = int(cinfo.output_width), height = int(cinfo.output_height);
  std::vector<uint8_t> cmyk(size_t(width) * size_t(height) * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &cmyk[size_t(cinfo.output_scanline) * size_t(width) * 4];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Read before the decompressor is destroyed; it selects the reversed CMYK format below, in which
  // 255 means no ink.
  const bool inverted = cinfo.saw_Adobe_marker;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(in, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  if (!transform) throw std::runtime_error("no transform");
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    cmsDoTransform(transform, &cmyk[size_t(y) * size_t(width) * 4], bitmap.Row(y), cmsUInt32Number(width));
  cmsDeleteTransform(transform);
  return bitmap;
}

} // namespace lorvane::test
