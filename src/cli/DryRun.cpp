#include "DryRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <vector>

#include "ClipItems.h"
#include "ClipPoster.h"
#include "EntrySteps.h"
#include "FileInfo.h"
#include "ImageSet.h"
#include "ImageSource.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "RunOutputs.h"
#include "RunTexts.h"
#include "TerminalText.h"
#include "Thumbnail.h"
#include "ThumbnailPipeline.h"
#include "TreeRunPlan.h"
#include "UpdatePlan.h"

namespace lorvane {

namespace {

// The header of a clip's poster, which its images are made from.
bool PosterHeader(const std::string &path, const TClipHeader &clip, TImageHeader &header) {
  const std::unique_ptr<TImageSource> poster = OpenClipPoster(TClipInput::File(path), clip);
  if (!poster) return false;
  header = poster->Header();
  return true;
}

// "1920x1080, 12.0 s, encoded" for a clip's MP4.
std::string ClipLine(const TClipHeader &clip, const TWebVersionOptions &options) {
  int width = 0, height = 0;
  WebVersionSize(clip, options, width, height);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", clip.Duration);
  return std::to_string(width) + "x" + std::to_string(height) + ", " + seconds + " s, " +
         (NeedsTranscode(clip, options) ? "encoded" : "stream copy");
}

} // namespace

namespace {

const char *OnOff(bool on) { return on ? "on" : "off"; }

// A kind other than the two named cases prints as "web".
const char *KindName(TPageKind kind) {
  switch (kind) {
  case pkLocal:
    return "local";
  case pkCDROM:
    return "cdrom";
  default:
    return "web";
  }
}

void PrintSettings(std::ostream &out, const TBatchPlan &plan) {
  const TAlbumSettings &s = plan.Settings;
  out << "settings file: " << TerminalText(plan.SettingsFile) << "\n"
      << "source folder: " << TerminalText(plan.SourceFolder) << "\n"
      << "output folder: " << TerminalText(plan.OutputFolder) << "\n"
      << "images: " << (plan.Recursive ? size_t(plan.Tree.SelectedCount()) : plan.Entries.size()) << "\n"
      << "order: " << (plan.GivenOrder ? "as given" : ItemOrderName(s.ItemOrder)) << "\n"
      << "thumbnail box: " << s.ThumbSizeX << "x" << s.ThumbSizeY << "\n"
      << "sharpening: " << (s.SharpenOn ? (s.SharpenStrong ? "strong" : "weak") : "off") << "\n"
      << (plan.Recursive ? "sub-albums: " + std::to_string(plan.Tree.Folders.size() - 1) + "\n"
                         : std::string())
      << "jpeg quality: " << ThumbnailQuality(s.QualityOn, s.QualityValue) << "\n"
      << "html page: " << OnOff(s.MakeHTML) << "\n";
  if (!s.MakeHTML) return;
  const TPageStyleEntry &style = PageStyleEntry(s.PageStyle);
  out << "style: " << style.Name << "\n";
  if (style.Uses(TBoxRule::DisplayBox))
    out << "display box: " << s.DisplaySizeX << "x" << s.DisplaySizeY << "\n";
  if (style.ImagesInGalleryFormat)
    out << "image format: " << GalleryImageFormatWord(s.GalleryImageFormat) << "\n";
  out << "target: " << KindName(s.PageKind) << "\n"
      << "copy originals: " << OnOff(s.CopyOriginals) << "\n"
      << "open page: " << OnOff(s.OpenBrowser) << "\n"
      << "page name: " << TerminalText(s.IndexName + "." + s.IndexExt) << "\n"
      << "thumbnail folder: " << TerminalText(s.ThumbFolderName) << "\n"
      << "original folder: " << TerminalText(s.OriginalFolderName) << "\n"
      << "title: " << TerminalText(s.Title) << "\n"
      << "comment: " << TerminalText(s.Comment) << "\n"
      << "maintainer: " << TerminalText(s.MaintainerName) << "\n"
      << "columns: " << s.Columns << "\n"
      << "table: " << (s.TableOn ? "border " + std::to_string(s.TableBorder) : std::string("off")) << "\n"
      << "image border: " << (s.ImageBorderOn ? std::to_string(s.ImageBorder) : std::string("off")) << "\n"
      << "link in new window: " << OnOff(s.LinkNewWindow) << "\n"
      << "show name, picture size, file size: " << OnOff(s.ShowName) << ", " << OnOff(s.ShowPictureSize)
      << ", " << OnOff(s.ShowFileSize) << (s.SizeInKB ? " (KB)" : " (Bytes)") << "\n"
      << "background image: " << (s.BkImageOn ? TerminalText(s.BkImageName) : std::string("off"))
      << (s.BkTableOn ? " (also the table)" : "") << "\n"
      << "colours (back, text, comment, table, table back, info, maintainer): " << s.BackColor.Hex << " "
      << s.TextColor.Hex << " " << s.CommentColor.Hex << " " << s.TableColor.Hex << " " << s.TableBkColor.Hex
      << " " << s.InfoColor.Hex << " " << s.PersonColor.Hex << "\n";
}

void PrintMkdir(std::ostream &out, const std::string &folder) {
  // A folder that is already there gets no line.
  if (!IsFolder(folder)) out << "mkdir " << TerminalText(folder) << "\n";
}

} // namespace

void PrintDryRun(std::ostream &out, const TBatchPlan &plan) {
  const TAlbumSettings &s = plan.Settings;
  PrintSettings(out, plan);
  out << "\n";

  if (plan.MakeOutputFolder) out << "mkdir -p " << TerminalText(plan.OutputFolder) << "\n";
  // With sub-folders every sub-album's files too, its items named below the source folder.
  const TTreeRunPlan treePlan = PlanTreeRun(
      plan.Recursive ? plan.Tree : FlatFolderTree(plan.SourceFolder, plan.Entries), plan.OutputFolder, s);
  const TRunOutputs &outputs = treePlan.Outputs;
  for (const std::string &folder : outputs.Folders())
    PrintMkdir(out, folder);
  // --update: what the record shows unchanged is left out of the lines below.
  TUpdatePlan update(plan.Update, plan.OutputFolder, s);
  update.Decide(outputs);
  if (plan.Update && update.StateNotAFile())
    out << "(the record " << TerminalText(update.StatePath()) << " is not a file: everything is made)\n";
  else if (plan.Update && !update.StateUsable())
    out << "(no usable record in " << TerminalText(update.StatePath()) << ": everything is made)\n";
  const TMakeOptions make = MakeOptionsFor(s);
  const std::vector<TImageRequest> requests = PageImageRequests(make);
  bool skipped = false;
  std::vector<bool> linked; // by position - 1: the page would show the image, and link its copy
  int position = 0;
  for (const TItemOutputs &photo : outputs.Items) {
    linked.push_back(true);
    if (update.ReusesThumb(++position)) continue;
    TImageHeader header;
    TReadRefusal why;
    const std::string source = JoinPath(plan.SourceFolder, photo.FileName);
    // A video's images are its poster's, from its header.
    TClipHeader clip;
    const bool read =
        photo.Kind == TMediaKind::Video
            ? ReadClipHeader(TClipInput::File(source), clip, why) && PosterHeader(source, clip, header)
            : ReadImageHeader(TImageInput::File(source), header, &why);
    if (!read) {
      out << "skip " << TerminalText(photo.FileName) << " (" << TerminalText(RefusalText(why)) << ")\n";
      linked.back() = false;
      continue;
    }
    const int width = header.DisplayWidth(), height = header.DisplayHeight();
    if (IsTooSmall(width, height, s)) {
      out << "skip " << TerminalText(photo.FileName) << " (" << width << "x" << height
          << ", not larger than the box)\n";
      skipped = true;
      linked.back() = false;
      continue;
    }
    // The sizes the run makes: the thumbnail, then the gallery's other images where planned.
    std::vector<std::string> paths{photo.Thumb};
    paths.insert(paths.end(), photo.StyleImages.begin(), photo.StyleImages.end());
    for (size_t i = 0; i < requests.size() && i < paths.size(); ++i) {
      const TSize size = ImageSetImageSize(header, requests, i);
      out << "write " << TerminalText(paths[i]) << " (" << size.Width << "x" << size.Height << ")\n";
    }
    // A photo browsers do not show is linked as a full-size JPEG beside its copy; a video as
    // its MP4, and a still's motion is one too.
    if (photo.Kind == TMediaKind::Video)
      out << "write " << TerminalText(photo.WebVersion) << " (" << ClipLine(clip, make.Clips) << ")\n";
    else if (!photo.WebVersion.empty())
      out << "write " << TerminalText(photo.WebVersion) << " (" << width << "x" << height << ")\n";
    if (!photo.Motion.empty()) {
      TClipInput motion;
      TClipHeader motionHeader;
      TReadRefusal motionWhy;
      const std::string motionPath =
          photo.MotionSource.empty() ? std::string() : JoinPath(plan.SourceFolder, photo.MotionSource);
      if (MotionInputOf(source, motionPath, motion) && ReadClipHeader(motion, motionHeader, motionWhy))
        out << "write " << TerminalText(photo.Motion) << " (" << ClipLine(motionHeader, make.Clips) << ")\n";
    }
  }
  if (plan.Update)
    out << "(" << update.ThumbsToMake() << " thumbnails made again, " << (position - update.ThumbsToMake())
        << " unchanged)\n";
  out << "write " << TerminalText(update.StatePath()) << "\n";
  if (!outputs.Page.empty()) out << "write " << TerminalText(outputs.Page) << "\n";
  for (const std::string &file : outputs.SupportFiles)
    out << "write " << TerminalText(file) << "\n";
  for (const TRunOutputs &album : outputs.SubAlbums) {
    if (!album.Page.empty()) out << "write " << TerminalText(album.Page) << "\n";
    for (const std::string &file : album.SupportFiles)
      out << "write " << TerminalText(file) << "\n";
  }
  if (!outputs.CopyFolder.empty()) {
    // The copies of the images the page shows.
    position = 0;
    for (const TItemOutputs &photo : outputs.Items) {
      if (!linked[size_t(position++)] || update.ReusesCopy(position)) continue;
      out << "copy " << TerminalText(JoinPath(plan.SourceFolder, photo.FileName)) << " -> "
          << TerminalText(photo.Copy);
      if (std::error_code ec; std::filesystem::exists(photo.Copy, ec))
        out << (plan.Existing == ecOverwrite ? " (replaces the existing file)"
                : plan.Existing == ecKeep    ? " (exists, kept)"
                                             : " (exists, asks)");
      out << "\n";
    }
    if (plan.Update)
      out << "(" << (position - update.CopiesToReuse()) << " copies made again, " << update.CopiesToReuse()
          << " unchanged)\n";
  }
  if (outputs.Autorun.empty()) return;
  if (skipped)
    out << "(no autorun.inf: an image would be skipped)\n";
  else
    out << "write " << TerminalText(outputs.Autorun) << "\n";
}

} // namespace lorvane
