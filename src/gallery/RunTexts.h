#pragma once
// The texts a run shows (UTF-8), in the language the program speaks (MessageText.h).
#include <string>
#include <vector>

#include "ReadRefusal.h"

namespace lorvane {

// "ファイルを選択して下さい。"
std::string NoSelectionText();
// " 変換中... (3/12)  a.jpg": a leading blank, two blanks after the bracket.
std::string ConvertingStatusText(int position, int count, const std::string &fileName);
// " 変換中... 4,210 枚中 312 枚目、Kyoto/Day 2": a run over a folder tree, with the folder.
std::string ConvertingInTreeText(int position, int count, const std::string &folder);
// The closing notice for SkipNotice 1 (seven lines) or 2 (four lines), joined by CR alone.
// copied: the photos on the page were copied, so the line saying they were not is left out.
// tooSmall: the photos left out as not larger than the box, each named with its size.
std::string ClosingNoticeText(int skipNotice, bool copied = false,
                              const std::vector<std::string> &tooSmall = {});

// The refusals of a run before it writes anything, and its report of what failed. These
// are Lorvane's own texts, kept together so that they can be translated.

// The output folder is empty: no folder was chosen.
std::string NoOutputFolderText();
// Another run (this process or another) is writing into the output folder.
std::string OutputFolderBusyText(const std::string &outputFolder);
// The gallery's images are to be AVIF and the installed libheif has no AV1 encoder.
std::string ImageFormatUnavailableText(const char *formatName);
// A file the run would write takes the place of a selected source image.
std::string OutputOnSourceText(const std::string &targetPath);
// Two of the run's output folders (thumbnails, copies, 2x, display) are one folder.
std::string OutputFoldersSameText(const std::string &first, const std::string &second);

// " 動画を変換中... clip.mov  3 / 12 秒": a clip's MP4 being made, whole seconds.
std::string ClipProgressText(const std::string &fileName, double done, double total);
// Why a source was left out ("壊れています (truncated)"); empty for no refusal.
std::string RefusalText(const TReadRefusal &refusal);
// "name (why)", or the name alone when there is no reason to give.
std::string NameWithRefusal(const std::string &name, const TReadRefusal &refusal);

// The names of the images left out of a run, for the box after it.
struct TRunProblems {
  std::vector<std::string> Unreadable; // could not be read
  std::vector<std::string> TooLarge;   // need more decode memory than the whole budget
  std::vector<std::string> Unsaved;    // the thumbnail could not be saved
  // Not an image: the settings' colours the gallery page replaced by their defaults.
  std::vector<std::string> UnusableColors;
  // Settings keys whose value is none of theirs, each "[Section] Key": their defaults were used.
  std::vector<std::string> UnusableSettings;
  // The folder's files that are no picture or video, each "name (why)".
  std::vector<std::string> LeftOutFiles;
  // A run over a folder tree: the folders left out, each "path (why)".
  std::vector<std::string> LeftOutFolders;
  bool Empty() const {
    return Unreadable.empty() && TooLarge.empty() && Unsaved.empty() && UnusableColors.empty() &&
           UnusableSettings.empty() && LeftOutFiles.empty() && LeftOutFolders.empty();
  }
};
// One text for all of them: a heading line per kind and a line per name, joined by CR alone.
std::string RunProblemsText(const TRunProblems &problems);

} // namespace lorvane
