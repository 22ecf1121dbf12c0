// The gallery's images in WebP and AVIF against JPEG: for every photo of a folder, its three
// gallery images (row thumbnail, its 2x, the display image) are made once, encoded in each
// format and decoded again; each format's quality is searched that reaches the SSIM JPEG has
// at the run's quality, and the bytes and encode times at that quality are summed.
// The display images are encoded as the run encodes them, with its quick effort.
//
// image_format_bench [FOLDER [JPEG_QUALITY]]  (default /tmp/lorvane-corpus, 90)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ImageFormat.h"
#include "ImageSet.h"
#include "ImageSource.h"
#include "JpegEncoder.h"
#include "avif/AvifEncoder.h"
#include "webp/WebpEncoder.h"

namespace {

using lorvane::TBitmap24;
using lorvane::TImageFormat;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The file decoded at its own size, as the program reads it.
TBitmap24 Decode(const std::vector<uint8_t> &file) {
  auto source = lorvane::OpenImageSource(lorvane::TImageInput::Memory(file.data(), file.size()));
  if (!source) return {};
  lorvane::TImageRequest whole{lorvane::TThumbnailOptions{1 << 30, 1 << 30, false, false, true}, false};
  lorvane::TImageSetResult set = lorvane::MakeImageSet(*source, {whole});
  return set.Ok ? std::move(set.Images[0]) : TBitmap24();
}

std::vector<double> Luma(const TBitmap24 &b) {
  std::vector<double> y(size_t(b.Width()) * size_t(b.Height()));
  for (int r = 0; r < b.Height(); ++r)
    for (int x = 0; x < b.Width(); ++x) {
      const uint8_t *p = b.Row(r) + 3 * x;
      y[size_t(r) * size_t(b.Width()) + size_t(x)] = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
    }
  return y;
}

// The mean SSIM of the luma over 8 x 8 windows four pixels apart (as FFmpeg's ssim filter).
double Ssim(const TBitmap24 &a, const TBitmap24 &b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() < 8 || a.Height() < 8) return 0;
  const std::vector<double> x = Luma(a), y = Luma(b);
  const int w = a.Width(), h = a.Height();
  const double c1 = 6.5025, c2 = 58.5225;
  double sum = 0;
  int count = 0;
  for (int top = 0; top + 8 <= h; top += 4)
    for (int left = 0; left + 8 <= w; left += 4) {
      double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      for (int r = top; r < top + 8; ++r)
        for (int c = left; c < left + 8; ++c) {
          const double u = x[size_t(r) * size_t(w) + size_t(c)], v = y[size_t(r) * size_t(w) + size_t(c)];
          sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
        }
      const double n = 64, mx = sx / n, my = sy / n;
      const double vx = sxx / n - mx * mx, vy = syy / n - my * my, cxy = sxy / n - mx * my;
      sum += (2 * mx * my + c1) * (2 * cxy + c2) / ((mx * mx + my * my + c1) * (vx + vy + c2));
      ++count;
    }
  return sum / count;
}

struct TEncoded {
  size_t Bytes = 0;
  double Seconds = 0; // fastest of three
  double Ssim = 0;
};

// Encoded at q on the format's own scale; program: at the JPEG quality q, as a run encodes.
// The display image (quick) is encoded as the run encodes it, with less effort.
TEncoded EncodeAt(TImageFormat format, const TBitmap24 &image, int q, int rounds = 3, bool program = false,
                  bool quick = false) {
  TEncoded e;
  e.Seconds = 1e9;
  std::vector<uint8_t> file;
  for (int i = 0; i < rounds; ++i) {
    const double start = ThreadSeconds();
    if (program)
      file = lorvane::EncodeImage(format, image, q, {},
                                  quick ? lorvane::TEncodeEffort::Quick : lorvane::TEncodeEffort::Full);
    else if (format == TImageFormat::Webp)
      file = lorvane::EncodeWebp(image, q, {}, quick);
    else if (format == TImageFormat::Avif)
      file = lorvane::EncodeAvif(image, q);
    else
      file = lorvane::EncodeJpeg(image, q);
    e.Seconds = std::min(e.Seconds, ThreadSeconds() - start);
  }
  e.Bytes = file.size();
  e.Ssim = Ssim(image, Decode(file));
  return e;
}

const char *Kinds[] = {"thumbnail", "2x", "display"};

} // namespace

int main(int argc, char **argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/lorvane-corpus";
  const int jpegQuality = argc > 2 ? std::atoi(argv[2]) : 90;
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (dirent *e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  const std::vector<TImageFormat> others = {TImageFormat::Webp, TImageFormat::Avif};
  // Per kind of image: JPEG's bytes, time; per other format the same at equal SSIM, at the
  // program's fixed quality, and the qualities that matched.
  struct TSum {
    double Bytes = 0, Seconds = 0, Ssim = 0;
  };
  std::map<std::string, TSum> jpeg, matched[2], fixed[2];
  std::vector<int> matchedQ[2];
  int images = 0;
  for (const std::string &name : names) {
    auto source = lorvane::OpenImageSource(lorvane::TImageInput::File(folder + "/" + name));
    if (!source) continue;
    lorvane::TThumbnailOptions row{600, 150};
    lorvane::TThumbnailOptions row2x{1200, 300};
    std::vector<lorvane::TImageRequest> requests{
        {row, true}, {row2x, false}, {lorvane::TThumbnailOptions{2000, 2000}, false, 1, 2}};
    lorvane::TImageSetResult set = lorvane::MakeImageSet(*source, requests);
    if (!set.Ok) continue;
    for (size_t k = 0; k < set.Images.size(); ++k) {
      const TBitmap24 &image = set.Images[k];
      const TEncoded j = EncodeAt(TImageFormat::Jpeg, image, jpegQuality);
      jpeg[Kinds[k]].Bytes += double(j.Bytes), jpeg[Kinds[k]].Seconds += j.Seconds,
          jpeg[Kinds[k]].Ssim += j.Ssim;
      for (size_t f = 0; f < others.size(); ++f) {
        // The lowest quality whose SSIM reaches JPEG's (SSIM grows with the quality).
        int low = 1, high = 100;
        while (low < high) {
          const int mid = (low + high) / 2;
          if (EncodeAt(others[f], image, mid, 1, false, k == 2).Ssim >= j.Ssim)
            high = mid;
          else
            low = mid + 1;
        }
        const TEncoded m = EncodeAt(others[f], image, low, 3, false, k == 2);
        matchedQ[f].push_back(low);
        TSum &s = matched[f][Kinds[k]];
        s.Bytes += double(m.Bytes), s.Seconds += m.Seconds, s.Ssim += m.Ssim;
        const TEncoded p = EncodeAt(others[f], image, jpegQuality, 3, true, k == 2);
        TSum &t = fixed[f][Kinds[k]];
        t.Bytes += double(p.Bytes), t.Seconds += p.Seconds, t.Ssim += p.Ssim;
      }
    }
    ++images;
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\n");
  std::printf("%d photos of %s, JPEG quality %d; bytes, encode CPU seconds (fastest of 3), mean SSIM\n",
              images, folder.c_str(), jpegQuality);
  for (const char *kind : Kinds) {
    const TSum &j = jpeg[kind];
    std::printf("%-9s JPEG q%-3d           %10.0f B %7.3f s  SSIM %.4f\n", kind, jpegQuality, j.Bytes,
                j.Seconds, j.Ssim / images);
    for (size_t f = 0; f < others.size(); ++f) {
      const TSum &m = matched[f][kind], &p = fixed[f][kind];
      std::printf("%-9s %s equal SSIM      %10.0f B %7.3f s  SSIM %.4f  bytes %.2f x JPEG, time %.2f x\n",
                  kind, lorvane::ImageFormatName(others[f]), m.Bytes, m.Seconds, m.Ssim / images,
                  m.Bytes / j.Bytes, m.Seconds / j.Seconds);
      std::printf("%-9s %s q%-3d (program) %10.0f B %7.3f s  SSIM %.4f  bytes %.2f x JPEG, time %.2f x\n",
                  kind, lorvane::ImageFormatName(others[f]), lorvane::FormatQuality(others[f], jpegQuality),
                  p.Bytes, p.Seconds, p.Ssim / images, p.Bytes / j.Bytes, p.Seconds / j.Seconds);
    }
  }
  for (size_t f = 0; f < others.size(); ++f) {
    std::vector<int> q = matchedQ[f];
    std::sort(q.begin(), q.end());
    if (!q.empty())
      std::printf("%s qualities at JPEG's SSIM: min %d, median %d, max %d\n",
                  lorvane::ImageFormatName(others[f]), q.front(), q[q.size() / 2], q.back());
  }
  return 0;
}
