#pragma once
// The index page of one run, in one of the page styles. The run opens it before the first
// photo, hands it every photo that has a thumbnail, in list order, and finishes it.
#include <memory>
#include <string>
#include <utility>

#include "AlbumNavigation.h"
#include "AlbumSettings.h"
#include "ThumbEntry.h"

namespace lorvane {

class TPageWriter {
public:
  virtual ~TPageWriter() = default;
  // Every operation that writes throws EUserError with the I/O error text on failure.
  // Opens the page, which replaces pagePath when Place succeeds, and writes what comes
  // before the first photo.
  virtual void Begin(const std::string &pagePath) = 0;
  virtual void WriteEntry(const TThumbEntry &entry) = 0;
  // Writes the rest and closes the page, still under its temporary name.
  // selectedCount: the selected entries, those without a thumbnail included.
  virtual void Finish(int selectedCount) = 0;
  // Puts the finished page in place of pagePath: the run does so together with the images
  // the page shows.
  virtual void Place() = 0;
  // Closes on a failing run, discarding what was written (an earlier page stays), never throwing.
  virtual void CloseQuietly() noexcept = 0;

  // A page of an album with sub-albums: its breadcrumbs, link up and sub-albums, which Begin
  // writes. Without them (the default) the page is the same as ever.
  void SetNavigation(TAlbumNavigation navigation) { FNavigation = std::move(navigation); }

protected:
  TAlbumNavigation FNavigation;
};

// The writer of the page style the settings choose. The settings are copied: the page reads
// them as they were when the run began.
std::unique_ptr<TPageWriter> MakePageWriter(const TAlbumSettings &settings);

} // namespace lorvane
