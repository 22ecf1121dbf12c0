#include "ImageSource.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "BitmapSink.h"
#include "Codec.h"
#include "ExifOrientation.h"
#include "IoError.h"
#include "MessageText.h"
#include "SourceFile.h"

namespace lorvane {

int TImageHeader::DisplayWidth() const { return SwapsSides(Orientation) ? Height : Width; }
int TImageHeader::DisplayHeight() const { return SwapsSides(Orientation) ? Width : Height; }

uint64_t TImageHeader::MemoryAt(int scale) const {
  for (const TDecodeScale &s : Scales)
    if (s.Scale == scale) return s.Memory;
  // A scale not listed gets the first entry's figure: with scales 1, 2 and 4, asking for 3 gives
  // the memory of 1.
  return Scales.empty() ? 0 : Scales.front().Memory;
}

namespace {

// Why path cannot be read as a source, in the system's words.
std::string CannotOpenReason(const std::string &path, int error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return MessageText(S_ISDIR(st.st_mode) ? msg::ReasonFolder : msg::ReasonNotRegular);
  return IoErrorText(error);
}

std::unique_ptr<TImageSource> Opened(std::unique_ptr<TImageSource> source, TReadRefusal &why,
                                     TReadRefusal *refusal) {
  // A codec that could not read the header and gave no reason found it damaged.
  if (!source && !why) why = TReadRefusal::Damaged(std::string());
  if (refusal) *refusal = source ? TReadRefusal() : std::move(why);
  return source;
}

} // namespace

std::unique_ptr<TImageSource> OpenImageSource(const TImageInput &input, TReadRefusal *refusal) {
  TReadRefusal why;
  if (input.Path.empty()) {
    const TCodec *codec = input.Data && input.Size > 0
                              ? SniffCodec(input.Data, input.Size < SniffBytes ? input.Size : SniffBytes)
                              : nullptr;
    if (!codec) {
      if (refusal) *refusal = {TRefusalKind::NotAPicture};
      return nullptr;
    }
    return Opened(codec->Open(nullptr, input, why), why, refusal);
  }
  errno = 0;
  FILE *const file = OpenSourceFile(input.Path);
  if (!file) {
    if (refusal) *refusal = {TRefusalKind::CannotOpen, CannotOpenReason(input.Path, errno)};
    return nullptr;
  }
  uint8_t head[SniffBytes];
  const size_t got = std::fread(head, 1, sizeof head, file);
  const bool readError = std::ferror(file) != 0;
  const int error = errno;
  const TCodec *codec = SniffCodec(head, got);
  if (!codec || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    if (refusal)
      *refusal = readError ? TReadRefusal{TRefusalKind::CannotOpen, IoErrorText(error)}
                           : TReadRefusal{TRefusalKind::NotAPicture};
    return nullptr;
  }
  return Opened(codec->Open(file, input, why), why, refusal);
}

bool ReadImageHeader(const TImageInput &input, TImageHeader &header, TReadRefusal *refusal) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(input, refusal);
  header = source ? source->Header() : TImageHeader();
  return source != nullptr;
}

bool DecodeImageBitmap(const TImageInput &input, TBitmap24 &bitmap) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(input);
  TBitmapSink sink(bitmap);
  if (source && source->ReadRows({1}, sink)) return true;
  bitmap = TBitmap24();
  return false;
}

std::string ImageCodecVersions() {
  std::string versions;
  // Each library once, though it may read several formats.
  for (const TCodec *codec : CodecTable()) {
    const std::string version = codec->Version();
    if (versions.find(version) == std::string::npos) versions += (versions.empty() ? "" : " ") + version;
  }
  return versions;
}

} // namespace lorvane
