#include "DryRun.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "EntrySteps.h"
#include "FileInfo.h"
#include "ImageSource.h"
#include "OutputLayout.h"
#include "TerminalText.h"
#include "Thumbnail.h"
#include "UpdatePlan.h"

namespace lorvane {

namespace {

const char *OnOff(bool on) { return on ? "on" : "off"; }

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
      << "images: " << plan.Entries.size() << "\n"
      << "thumbnail box: " << s.ThumbSizeX << "x" << s.ThumbSizeY << "\n"
      << "sharpening: " << (s.SharpenOn ? (s.SharpenStrong ? "strong" : "weak") : "off") << "\n"
      << "jpeg quality: " << ThumbnailQuality(s.QualityOn, s.QualityValue) << "\n"
      << "html page: " << OnOff(s.MakeHTML) << "\n";
  if (!s.MakeHTML) return;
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
  if (!IsFolder(folder)) out << "mkdir " << TerminalText(folder) << "\n";
}

} // namespace

void PrintDryRun(std::ostream &out, const TBatchPlan &plan) {
  const TAlbumSettings &s = plan.Settings;
  PrintSettings(out, plan);
  out << "\n";

  if (plan.MakeOutputFolder) out << "mkdir -p " << TerminalText(plan.OutputFolder) << "\n";
  const std::string thumbFolder = ThumbFolderPath(plan.OutputFolder, s);
  PrintMkdir(out, thumbFolder);
  if (CopiesOriginals(s)) PrintMkdir(out, OriginalFolderPath(plan.OutputFolder, s));
  // --update: what the record shows unchanged is left out of the lines below.
  TUpdatePlan update(plan.Update, plan.OutputFolder, s);
  update.Decide(plan.Entries);
  if (plan.Update && update.StateNotAFile())
    out << "(the record " << TerminalText(update.StatePath()) << " is not a file: everything is made)\n";
  else if (plan.Update && !update.StateUsable())
    out << "(no usable record in " << TerminalText(update.StatePath()) << ": everything is made)\n";
  bool skipped = false;
  std::vector<bool> linked; // by position - 1: the page would show the image, and link its copy
  int position = 0;
  for (const TListEntry &entry : plan.Entries) {
    if (!entry.Selected) continue;
    linked.push_back(true);
    if (update.ReusesThumb(++position)) continue;
    TImageHeader header;
    if (!ReadImageHeader(TImageInput::File(JoinPath(plan.SourceFolder, entry.FileName)), header)) {
      out << "skip " << TerminalText(entry.FileName) << " (not a readable JPEG)\n";
      linked.back() = false;
      continue;
    }
    const int width = header.DisplayWidth(), height = header.DisplayHeight();
    if (IsTooSmall(width, height, s)) {
      out << "skip " << TerminalText(entry.FileName) << " (" << width << "x" << height
          << ", not larger than the box)\n";
      skipped = true;
      linked.back() = false;
      continue;
    }
    const TSize thumb = FitIntoBox(width, height, s.ThumbSizeX, s.ThumbSizeY);
    out << "write " << TerminalText(JoinPath(thumbFolder, entry.FileName)) << " (" << thumb.Width << "x"
        << thumb.Height << ")\n";
  }
  if (plan.Update)
    out << "(" << update.ThumbsToMake() << " thumbnails made again, " << (position - update.ThumbsToMake())
        << " unchanged)\n";
  out << "write " << TerminalText(update.StatePath()) << "\n";
  if (!s.MakeHTML) return;
  out << "write " << TerminalText(PagePath(plan.OutputFolder, s)) << "\n";
  if (!CopiesOriginals(s)) return;
  // The copies of the images the page shows.
  const std::string originalFolder = OriginalFolderPath(plan.OutputFolder, s);
  position = 0;
  for (const TListEntry &entry : plan.Entries) {
    if (!entry.Selected || !linked[size_t(position++)] || update.ReusesCopy(position)) continue;
    const std::string target = JoinPath(originalFolder, entry.FileName);
    out << "copy " << TerminalText(JoinPath(plan.SourceFolder, entry.FileName)) << " -> "
        << TerminalText(target);
    if (std::error_code ec; std::filesystem::exists(target, ec))
      out << (plan.Existing == ecOverwrite ? " (replaces the existing file)"
              : plan.Existing == ecKeep    ? " (exists, kept)"
                                           : " (exists, asks)");
    out << "\n";
  }
  if (plan.Update)
    out << "(" << (position - update.CopiesToReuse()) << " copies made again, " << update.CopiesToReuse()
        << " unchanged)\n";
  if (s.PageKind != pkCDROM) return;
  if (skipped)
    out << "(no autorun.inf: an image would be skipped)\n";
  else
    out << "write " << TerminalText(AutorunPath(plan.OutputFolder)) << "\n";
}

} // namespace lorvane
