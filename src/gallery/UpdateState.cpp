#include "UpdateState.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "ClipLibrary.h"
#include "ImageSource.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "Thumbnail.h"
#include "ThumbnailVersion.h"

namespace lorvane {

namespace {

constexpr std::string_view kVersionLine = "lorvane-state\t3";
constexpr int kStampFields = 7;
// A record line holds a name (at most 255 bytes, twice that escaped) and numbers; key lines a
// path. Anything longer is damage, and is not read into memory whole.
constexpr size_t kMaxLine = 16 * 1024;

// Tabs, line ends and backslashes in names and paths, so every field stays on its line.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string &out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
    case '\\':
      out += '\\';
      break;
    case 't':
      out += '\t';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    default:
      return false;
    }
  }
  return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A whole field as a number, nothing before or after it.
template <typename T> bool Number(std::string_view field, T &value) {
  if (field.empty()) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

void PutStamp(std::string &out, const TFileStamp &s) {
  for (const int64_t v : {s.Size, s.ModifiedSec, s.ModifiedNsec, s.ChangedSec, s.ChangedNsec})
    out += "\t" + std::to_string(v);
  out += "\t" + std::to_string(s.Inode) + "\t" + std::to_string(s.Device);
}

bool TakeStamp(const std::vector<std::string_view> &f, size_t at, TFileStamp &s) {
  return Number(f[at], s.Size) && Number(f[at + 1], s.ModifiedSec) && Number(f[at + 2], s.ModifiedNsec) &&
         Number(f[at + 3], s.ChangedSec) && Number(f[at + 4], s.ChangedNsec) && Number(f[at + 5], s.Inode) &&
         Number(f[at + 6], s.Device) && s.Size >= 0 && s.ModifiedNsec >= 0 && s.ModifiedNsec < 1000000000 &&
         s.ChangedNsec >= 0 && s.ChangedNsec < 1000000000;
}

// The item's kind ("still", "video", "motion"), the name, the source, four sizes, the
// thumbnail, the high-density thumbnail, the display image, the web version, the motion, the
// copy flag, the copy.
constexpr size_t kRecordFields = 2 + kStampFields + 4 + 5 * kStampFields + 1 + kStampFields;

bool ParseRecord(const std::vector<std::string_view> &f, TStateRecord &r) {
  if (f.size() != kRecordFields || !MediaKindOfWord(std::string(f[0]), r.Kind)) return false;
  if (!Unescape(f[1], r.FileName) || r.FileName.empty()) return false;
  size_t at = 2;
  if (!TakeStamp(f, at, r.Source)) return false;
  at += kStampFields;
  if (!Number(f[at], r.ImageWidth) || !Number(f[at + 1], r.ImageHeight) || !Number(f[at + 2], r.ThumbWidth) ||
      !Number(f[at + 3], r.ThumbHeight))
    return false;
  if (r.ImageWidth <= 0 || r.ImageHeight <= 0 || r.ThumbWidth <= 0 || r.ThumbHeight <= 0) return false;
  at += 4;
  for (TFileStamp *stamp : {&r.Thumb, &r.StyleImages[0], &r.StyleImages[1], &r.WebVersion, &r.Motion}) {
    if (!TakeStamp(f, at, *stamp)) return false;
    at += kStampFields;
  }
  if (f[at] != "0" && f[at] != "1") return false;
  r.HasCopy = f[at] == "1";
  return TakeStamp(f, at + 1, r.Copy);
}

// Reads a file line by line with a bound on the line length.
class TLineReader {
public:
  // Only a regular file is read. It is opened without blocking, and its type checked on
  // what was opened: a FIFO at the name would otherwise hang the run, lock held, for ever.
  explicit TLineReader(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(FFile = ::fdopen(fd, "rb")))
      ::close(fd);
  }
  ~TLineReader() {
    if (FFile) std::fclose(FFile);
  }
  TLineReader(const TLineReader &) = delete;
  TLineReader &operator=(const TLineReader &) = delete;
  bool IsOpen() const { return FFile != nullptr; }

  // The next line without its '\n'. False at the end, after a read error, for a line over
  // kMaxLine bytes and for a last line without '\n' (a cut-off file).
  bool Next(std::string &line) {
    line.clear();
    for (;;) {
      const int c = getc_unlocked(FFile); // one reader per file
      if (c == EOF) return false;
      if (c == '\n') return true;
      if (line.size() == kMaxLine) return false;
      line += char(c);
    }
  }
  bool AtCleanEnd() { return getc_unlocked(FFile) == EOF && !std::ferror(FFile); }

private:
  std::FILE *FFile = nullptr;
};

} // namespace

bool ReadFileStamp(const std::string &path, TFileStamp &stamp, bool followLinks) {
  struct stat st;
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0 || !S_ISREG(st.st_mode))
    return false;
  stamp.Size = int64_t(st.st_size);
  stamp.ModifiedSec = int64_t(st.st_mtim.tv_sec);
  stamp.ModifiedNsec = int64_t(st.st_mtim.tv_nsec);
  stamp.ChangedSec = int64_t(st.st_ctim.tv_sec);
  stamp.ChangedNsec = int64_t(st.st_ctim.tv_nsec);
  stamp.Inode = uint64_t(st.st_ino);
  stamp.Device = uint64_t(st.st_dev);
  return true;
}

TStateKey StateKeyFor(const std::string &outputFolder, const TAlbumSettings &settings) {
  TStateKey key;
  key.SourceFolder = settings.SourceDirectory;
  key.Thumbnails = "box " + std::to_string(settings.ThumbSizeX) + "x" + std::to_string(settings.ThumbSizeY) +
                   " sharpen " + (settings.SharpenOn ? (settings.SharpenStrong ? "strong" : "weak") : "off") +
                   " decode " + (settings.ExactThumbnails ? "exact" : "reduced") + " quality " +
                   std::to_string(ThumbnailQuality(settings.QualityOn, settings.QualityValue)) +
                   " orientation " + std::to_string(ThumbnailOrientationHandling) + " profiles " +
                   std::to_string(ThumbnailProfileHandling) + " maker " +
                   std::to_string(ThumbnailMakerVersion) + " " + ImageCodecVersions() +
                   // Transparent pictures are composed over the page's background.
                   " matte " + settings.BackColor.Hex;
  // A style's further images come from the same decode: a change of style or of their boxes
  // makes every thumbnail again.
  key.Thumbnails += StyleImagesKey(settings);
  // A clip's MP4 is made by FFmpeg's libraries with these settings.
  key.Thumbnails += " video " + std::to_string(settings.VideoMaxSize) + " crf " +
                    std::to_string(settings.VideoCrf) + " " + settings.VideoPreset + " " +
                    ClipLibraryVersion();
  if (CopiesOriginals(settings)) key.CopyFolder = OriginalFolderPath(outputFolder, settings);
  return key;
}

const TStateRecord *TLoadedState::Find(const std::string &fileName) const {
  auto it =
      std::lower_bound(Records.begin(), Records.end(), fileName,
                       [](const TStateRecord &r, const std::string &name) { return r.FileName < name; });
  return it != Records.end() && it->FileName == fileName ? &*it : nullptr;
}

std::optional<TLoadedState> LoadUpdateState(const std::string &path, const TStateKey &key) {
  TLineReader in(path);
  if (!in.IsOpen()) return std::nullopt;
  std::string line;
  if (!in.Next(line) || line != kVersionLine) return std::nullopt;

  // The three key lines, each "<word>\t<escaped text>".
  std::string values[3];
  const char *words[3] = {"source", "thumbnails", "copies"};
  for (int i = 0; i < 3; ++i) {
    if (!in.Next(line)) return std::nullopt;
    const auto f = SplitTabs(line);
    if (f.size() != 2 || f[0] != words[i] || !Unescape(f[1], values[i])) return std::nullopt;
  }
  if (values[0] != key.SourceFolder) return std::nullopt;

  TLoadedState state;
  state.ThumbsValid = values[1] == key.Thumbnails;
  state.ThumbnailsKey = values[1];
  state.CopiesValid = !key.CopyFolder.empty() && values[2] == key.CopyFolder;
  for (;;) {
    if (!in.Next(line)) return std::nullopt; // cut off before the end line
    const auto f = SplitTabs(line);
    if (f.size() == 2 && f[0] == "end") {
      size_t count = 0;
      if (!Number(f[1], count) || count != state.Records.size() || !in.AtCleanEnd()) return std::nullopt;
      break;
    }
    TStateRecord record;
    if (!ParseRecord(f, record)) return std::nullopt;
    state.Records.push_back(std::move(record));
  }
  std::sort(state.Records.begin(), state.Records.end(),
            [](const TStateRecord &a, const TStateRecord &b) { return a.FileName < b.FileName; });
  // One record per name: two would leave it open which one holds.
  for (size_t i = 1; i < state.Records.size(); ++i)
    if (state.Records[i].FileName == state.Records[i - 1].FileName) return std::nullopt;
  return state;
}

std::string UpdateStateText(const TStateKey &key, const std::vector<TStateRecord> &records) {
  std::string out;
  out.reserve(256 + records.size() * 200);
  out += kVersionLine;
  out += "\nsource\t" + Escape(key.SourceFolder) + "\nthumbnails\t" + Escape(key.Thumbnails) + "\ncopies\t" +
         Escape(key.CopyFolder) + "\n";
  for (const TStateRecord &r : records) {
    out += std::string(MediaKindWord(r.Kind)) + "\t" + Escape(r.FileName);
    PutStamp(out, r.Source);
    for (const int v : {r.ImageWidth, r.ImageHeight, r.ThumbWidth, r.ThumbHeight})
      out += "\t" + std::to_string(v);
    for (const TFileStamp *stamp : {&r.Thumb, &r.StyleImages[0], &r.StyleImages[1], &r.WebVersion, &r.Motion})
      PutStamp(out, *stamp);
    out += r.HasCopy ? "\t1" : "\t0";
    PutStamp(out, r.HasCopy ? r.Copy : TFileStamp());
    out += "\n";
  }
  out += "end\t" + std::to_string(records.size()) + "\n";
  return out;
}

} // namespace lorvane
