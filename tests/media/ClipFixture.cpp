#include "ClipFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "ClipLibrary.h"
#include "TestSupport.h"

namespace lorvane::test {

namespace {

std::string FindOnPath(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

const std::vector<std::string> VideoInput = {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25,hue=h=60*t"};
const std::vector<std::string> ToneInput = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000"};
const std::vector<std::string> X264 = {"-c:v",          "libx264", "-preset", "veryfast",    "-pix_fmt",
                                       "yuv420p",       "-g",      "25",      "-keyint_min", "25",
                                       "-sc_threshold", "0"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string> &part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> Length(double seconds) { return {"-t", std::to_string(seconds)}; }

// The program's entry keeps FFmpeg quiet; the tests' output stays readable the same way.
class TQuietLibraries : public testing::Environment {
public:
  void SetUp() override { QuietClipLibraries(); }
};
testing::Environment *const QuietLibraries = testing::AddGlobalTestEnvironment(new TQuietLibraries);

} // namespace

const std::string &FfmpegCommand() {
  static const std::string path = FindOnPath("ffmpeg");
  return path;
}

const std::string &FfprobeCommand() {
  static const std::string path = FindOnPath("ffprobe");
  return path;
}

std::string RunProgram(const std::string &program, const std::vector<std::string> &args) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("cannot make a pipe");
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &arg : args)
    argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    printed.append(buffer, size_t(got));
  }
  ::close(out[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line = program;
    for (const std::string &arg : args)
      line += " " + arg;
    throw std::runtime_error("failed: " + line);
  }
  return printed;
}

void RunFfmpeg(const std::vector<std::string> &args) {
  RunProgram(FfmpegCommand(), Join({{"-hide_banner", "-loglevel", "error", "-y", "-nostdin"}, args}));
}

const char *ClipKindName(TClipKind kind) {
  switch (kind) {
  case TClipKind::H264Aac:
    return "H264Aac";
  case TClipKind::H264Silent:
    return "H264Silent";
  case TClipKind::H264Matroska:
    return "H264Matroska";
  case TClipKind::HevcMov:
    return "HevcMov";
  case TClipKind::Vp9Webm:
    return "Vp9Webm";
  case TClipKind::MjpegAvi:
    return "MjpegAvi";
  case TClipKind::H264TenBit:
    return "H264TenBit";
  case TClipKind::TurnedClockwise:
    return "TurnedClockwise";
  case TClipKind::TurnedAnticlockwise:
    return "TurnedAnticlockwise";
  case TClipKind::Short:
    return "Short";
  }
  return "?";
}

std::string ClipFileName(TClipKind kind) {
  switch (kind) {
  case TClipKind::H264Matroska:
    return "clip.mkv";
  case TClipKind::HevcMov:
    return "clip.mov";
  case TClipKind::Vp9Webm:
    return "clip.webm";
  case TClipKind::MjpegAvi:
    return "clip.avi";
  default:
    return "clip.mp4";
  }
}

std::string MakeClip(const std::string &folder, TClipKind kind) {
  const std::string path = folder + "/" + ClipFileName(kind);
  const std::vector<std::string> aac = {"-c:a", "aac", "-b:a", "96k"};
  switch (kind) {
  case TClipKind::H264Aac:
  case TClipKind::H264Matroska:
    RunFfmpeg(Join({VideoInput, ToneInput, Length(ClipSeconds), X264, aac, {path}}));
    break;
  case TClipKind::H264Silent:
    RunFfmpeg(Join({VideoInput, Length(ClipSeconds), X264, {path}}));
    break;
  case TClipKind::HevcMov:
    RunFfmpeg(Join({VideoInput,
                    ToneInput,
                    Length(ClipSeconds),
                    {"-c:v", "libx265", "-preset", "ultrafast", "-tag:v", "hvc1", "-pix_fmt", "yuv420p",
                     "-x265-params", "keyint=25:min-keyint=25:scenecut=0:log-level=error"},
                    aac,
                    {path}}));
    break;
  case TClipKind::Vp9Webm:
    RunFfmpeg(Join({VideoInput,
                    ToneInput,
                    Length(ClipSeconds),
                    {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-deadline", "realtime", "-cpu-used", "8",
                     "-g", "25", "-b:v", "400k", "-c:a", "libopus", path}}));
    break;
  case TClipKind::MjpegAvi:
    RunFfmpeg(Join({VideoInput,
                    ToneInput,
                    Length(ClipSeconds),
                    {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p", "-c:a", "pcm_s16le", path}}));
    break;
  case TClipKind::H264TenBit:
    RunFfmpeg(Join({VideoInput,
                    ToneInput,
                    Length(ClipSeconds),
                    {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p10le", "-g", "25",
                     "-keyint_min", "25", "-sc_threshold", "0"},
                    aac,
                    {path}}));
    break;
  case TClipKind::TurnedClockwise:
  case TClipKind::TurnedAnticlockwise: {
    // FFmpeg 5.1 writes the display matrix from a stream's "rotate" tag when it copies: 90
    // turns the picture anticlockwise as ffmpeg itself shows it, 270 clockwise.
    const std::string upright = folder + "/upright.mp4";
    RunFfmpeg(Join({VideoInput, ToneInput, Length(ClipSeconds), X264, aac, {upright}}));
    RunFfmpeg({"-i", upright, "-c", "copy", "-metadata:s:v:0",
               kind == TClipKind::TurnedClockwise ? "rotate=270" : "rotate=90", path});
    std::filesystem::remove(upright);
    break;
  }
  case TClipKind::Short:
    RunFfmpeg(Join({VideoInput, ToneInput, Length(1.2), X264, aac, {path}}));
    break;
  }
  return path;
}

TBitmap24 FfmpegFrame(const std::string &clip, double seconds, int width, int height) {
  const std::string raw = clip + ".frame.bgr";
  // Converted to RGB as the poster is: chroma interpolated at full resolution first.
  RunFfmpeg({"-ss", std::to_string(seconds), "-i", clip, "-frames:v", "1", "-sws_flags",
             "bicubic+full_chroma_int+accurate_rnd", "-f", "rawvideo", "-pix_fmt", "bgr24", raw});
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(raw);
  if (bytes.size() != size_t(width) * size_t(height) * 3)
    throw std::runtime_error("ffmpeg's frame is not " + std::to_string(width) + " x " +
                             std::to_string(height));
  TBitmap24 frame(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(bytes.data() + size_t(y) * frame.Stride(), frame.Stride(), frame.Row(y));
  return frame;
}

double Psnr(const TBitmap24 &a, const TBitmap24 &b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
  double squares = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (size_t i = 0; i < a.Stride(); ++i) {
      const double d = double(a.Row(y)[i]) - double(b.Row(y)[i]);
      squares += d * d;
    }
  if (squares == 0) return 99;
  const double mean = squares / (double(a.Stride()) * a.Height());
  return 10 * std::log10(255.0 * 255.0 / mean);
}

std::vector<std::string> TopLevelBoxes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> boxes;
  uint64_t at = 0;
  for (;;) {
    unsigned char head[16];
    in.seekg(std::streamoff(at));
    if (!in.read(reinterpret_cast<char *>(head), 8)) break;
    uint64_t size =
        (uint64_t(head[0]) << 24) | (uint64_t(head[1]) << 16) | (uint64_t(head[2]) << 8) | head[3];
    if (size == 1) {
      if (!in.read(reinterpret_cast<char *>(head + 8), 8)) break;
      size = 0;
      for (int i = 8; i < 16; ++i)
        size = (size << 8) | head[i];
    }
    boxes.emplace_back(reinterpret_cast<char *>(head + 4), 4);
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

std::string VideoPacketsMd5(const std::string &path) {
  return RunProgram(FfmpegCommand(), {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-map",
                                      "0:v:0", "-c", "copy", "-f", "md5", "-"});
}

std::string ProbeStream(const std::string &path, const std::string &stream, const std::string &entry) {
  std::string value = RunProgram(FfprobeCommand(), {"-v", "error", "-select_streams", stream, "-show_entries",
                                                    "stream=" + entry, "-of", "default=nw=1:nk=1", path});
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
    value.pop_back();
  return value;
}

std::string MakeMotionPhoto(const std::string &folder, const std::string &name, const std::string &clip,
                            int width, int height) {
  const std::string path = folder + "/" + name;
  MakeJpeg(path, width, height);
  const std::string jpeg = ReadBytes(path), movie = ReadBytes(clip);
  const std::string xmp =
      "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') +
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
      "xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" GCamera:MicroVideo=\"1\" "
      "GCamera:MicroVideoVersion=\"1\" GCamera:MicroVideoOffset=\"" +
      std::to_string(movie.size()) + "\"/></rdf:RDF></x:xmpmeta>";
  const size_t length = xmp.size() + 2;
  const std::string segment = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + xmp;
  WriteBytes(path, jpeg.substr(0, 2) + segment + jpeg.substr(2) + movie);
  return path;
}

} // namespace lorvane::test
