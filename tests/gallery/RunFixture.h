#pragma once
// A source folder of small JPEGs made with the project's encoder, an output folder, and
// settings with a 40 x 40 box (and JPEG images on the gallery page), for whole runs.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"
#include "RecordingHost.h"
#include "RunHost.h"
#include "TestSupport.h"

namespace lorvane::test {

struct TRunFixture {
  TTempFolder Source;
  TTempFolder Out;
  TAlbumSettings Settings;
  TRecordingHost Host;
  std::vector<TListEntry> Entries;
  int Jobs = 1;              // worker threads of the run
  uint64_t DecodeBudget = 0; // bytes; 0: the default

  // a.jpg 64x48, b.jpg 48x64, c.jpg 60x60 (thumbnails 40x30, 30x40, 40x40); edge.jpg 40x60,
  // not larger than the box in width; bad.jpg, not a JPEG. Entries: a, b, c selected.
  TRunFixture();
  TRunSummary Run() {
    return RunGeneration(Entries, Source.Path(), Out.Path(), Settings, Host, Jobs, false, DecodeBudget);
  }
  // The error text of a run that fails; "(no error)" when it does not.
  std::string RunError();
  std::string Page() const { return ReadBytes(Out / "thumbnail.htm"); }
  // "<w>x<h>" of the JPEG at the path.
  static std::string JpegSize(const std::string &path);
};

} // namespace lorvane::test
