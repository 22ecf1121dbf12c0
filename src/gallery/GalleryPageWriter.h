#pragma once
// The gallery page: HTML5 in UTF-8, justified rows for every screen, and a viewer in plain
// JavaScript that shows the display images over the page, plays videos and the motion of
// stills. Every user text and name goes in escaped as text. Without JavaScript each thumbnail
// links to its display image, a video's to its clip and a moving picture's (GIF) to itself.
#include <string>
#include <string_view>
#include <vector>

#include "AlbumSettings.h"
#include "Language.h"
#include "OutputFile.h"
#include "PageWriter.h"
#include "ThumbnailPipeline.h"

namespace lorvane {

// url("...") of a path for the style element: every ASCII character but letters, digits and
// "-_./~%" as a CSS escape ("\HEX "), so no name can end the string, the rule or the element.
std::string CssUrl(std::string_view path);
// The settings file keys ("[Color] BackRGB") of the colours that are not of its form
// (IsColorHex): the page shows their defaults.
std::vector<std::string> UnusableColorKeys(const TAlbumSettings &settings);

class TGalleryPageWriter final : public TPageWriter {
public:
  // language: of the page's own words (the viewer's buttons) and its lang attribute.
  TGalleryPageWriter(const TAlbumSettings &settings, TLanguage language);
  ~TGalleryPageWriter() override;

  void Begin(const std::string &pagePath) override;
  void WriteEntry(const TThumbEntry &entry) override;
  void Finish(int selectedCount) override;
  // The page, then the camera facts it reads (none when the style has no such file).
  void Place() override {
    FFile.Place();
    FCamera.Place();
  }
  void CloseQuietly() noexcept override {
    FFile.CloseQuietly();
    FCamera.CloseQuietly();
  }

private:
  void Put(std::string_view text) { FFile.Write(text); }
  // With sub-albums (GalleryPageNavigation.cpp): the breadcrumbs and the link up at the top
  // of the header; the sub-albums' cards before the photos' grid.
  void WriteBreadcrumbs();
  void WriteSubAlbumCards();
  // One photo's line of the camera facts file.
  void WriteCameraFacts(const TCameraFacts &facts);
  // The settings the style sheet reads, as custom properties of :root.
  std::string SettingsProperties() const;
  // The rows' height on a wide screen, in CSS pixels: the thumbnail box's height.
  int RowHeight() const;
  // The name of the entry's display image, which is JPEG whatever its thumbnails are
  // (BoxImageFormat): the viewer finds the original by it.
  std::string DisplayImageName(const TThumbEntry &entry) const;
  // The viewer's "Original" opens the copy, or the source on a page for viewing here.
  bool HasOriginals() const;
  // The address of the original of the given name; of their folder for an empty name.
  std::string OriginalUrl(const std::string &name) const;
  // The address of a file the run put beside the copies (a web version, a motion), for a page
  // for viewing here as well.
  std::string BesideCopyUrl(const std::string &name) const;
  // The address of a video's clip: its web version, else the source itself where the page
  // reaches the originals; empty when neither.
  std::string ClipUrl(const TThumbEntry &entry) const;
  // The cell's link and what it carries for the viewer (" data-..." attributes, HTML text).
  struct TCellLink {
    std::string Href, Data;
    // What the viewer plays: a video's clip, a still's motion; Still for neither (a video
    // whose clip the page does not reach shows its poster alone).
    TMediaKind Plays = TMediaKind::Still;
  };
  TCellLink CellLink(const TThumbEntry &entry) const;
  // The address of a still's original as the viewer opens it, as HTML text.
  std::string StillOriginalUrl(const TThumbEntry &entry) const;
  // The address of a photo's image of the given box, as HTML text.
  std::string ImageUrl(TBoxRule rule, const std::string &name) const;

  // The rows of one screen the page is planned for (GalleryPageWriter.cpp).
  class TRowPlan;
  // A cell written once the widths it is shown at are known: its markup up to its sizes and
  // after them.
  struct TPendingCell {
    size_t Index;
    std::string Head, Tail;
    bool NeedsSizes;
  };
  // Writes the cells whose markup is complete, in order.
  void WriteReadyCells();
  // An eager thumbnail's sizes attribute from the widths it is shown at on the screens planned.
  std::string ShownSizes(size_t cell) const;

  TAlbumSettings FSettings;
  TLanguage FLanguage;
  TOutputFile FFile;
  TOutputFile FCamera;                             // the photos' camera facts
  TMakeOptions FMake;                              // the images made of each photo
  std::vector<TRowPlan> FPlans;                    // the rows of each screen planned, kScreens' order
  std::vector<TPendingCell> FPending;              // cells waiting for their rows to close
  size_t FCells = 0;                               // the photos written so far
  bool FBelowMarked = false, FLaterMarked = false; // the first cells below the first screens marked
  size_t FLaterFrom = 0;                           // the first cell laid out as it comes near
  bool FMedia = false;   // a cell plays a clip or a motion: the page carries the script's part for them
  bool FMotions = false; // a cell plays a still's motion: the viewer has its button
  std::string FBase;     // the page's base address: the thumbnail folder's; empty: none
  std::string FBack;     // from the base back to the page's folder
  std::string FThumbs;   // the thumbnail folder's address from the base
};

} // namespace lorvane
