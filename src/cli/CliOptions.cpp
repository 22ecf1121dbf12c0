#include "CliOptions.h"

#include "AlbumSettings.h"
#include "ClipNames.h"
#include "ImageFolderScan.h"
#include "PageStyles.h"

#include <cstdlib>

namespace lorvane {

namespace {

// Starts from a fresh TCliParse, so options read before the error are not handed on.
TCliParse Failure(const std::string &error) {
  TCliParse result;
  result.Error = error;
  return result;
}

} // namespace

TCliParse ParseCliArguments(const std::vector<std::string> &args) {
  TCliParse result;
  TCliOptions &o = result.Options;
  bool overwrite = false, keep = false, optionsEnded = false;
  std::vector<std::string> operands;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (name == "--settings" || name == "--output" || name == "--jobs" || name == "--memory" ||
        name == "--style" || name == "--order") {
      if (!hasValue) {
        if (i + 1 >= args.size()) return Failure("option " + name + " needs a value");
        value = args[++i];
      }
      if (name == "--jobs") {
        char *end = nullptr;
        const long jobs = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || jobs < 1 || jobs > 256)
          return Failure("option --jobs needs a number from 1 to 256");
        o.Jobs = int(jobs);
        continue;
      }
      if (name == "--memory") {
        char *end = nullptr;
        const long mib = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || mib < 16 || mib > 1048576)
          return Failure("option --memory needs a number of MiB from 16 to 1048576");
        o.MemoryMiB = int(mib);
        continue;
      }
      if (name == "--style") {
        const TPageStyleEntry *style = PageStyleNamed(value);
        if (!style) {
          std::string names;
          for (const TPageStyleEntry &entry : PageStyles())
            names += (names.empty() ? "" : " or ") + std::string(entry.Name);
          return Failure("option --style needs " + names);
        }
        o.Style = style->Style;
        continue;
      }
      if (name == "--order") {
        TItemOrder order;
        if (!ItemOrderNamed(value, order)) return Failure("option --order needs name or date");
        o.Order = order;
        continue;
      }
      if (value.empty()) return Failure("option " + name + " needs a value");
      (name == "--settings" ? o.SettingsFile : o.OutputFolder) = value;
      continue;
    }
    if (hasValue) return Failure("option " + name + " takes no value");
    if (name == "--help" || name == "-h")
      o.Help = true;
    else if (name == "--version")
      o.Version = true;
    else if (name == "--open")
      o.Open = true;
    else if (name == "--overwrite")
      overwrite = true;
    else if (name == "--keep")
      keep = true;
    else if (name == "--dry-run")
      o.DryRun = true;
    else if (name == "--update" || name == "-u")
      o.Update = true;
    else if (name == "--exact")
      o.Exact = true;
    else if (name == "--recursive" || name == "-r")
      o.Recursive = true;
    else
      return Failure("unknown option " + name);
  }

  if (o.Help || o.Version) {
    result.Ok = true;
    return result;
  }
  if (overwrite && keep) return Failure("--overwrite and --keep exclude each other");
  o.Existing = overwrite ? ecOverwrite : keep ? ecKeep : ecAsk;
  if (operands.empty()) return Failure("no SOURCE_FOLDER given");
  o.SourceFolder = operands.front();
  o.Files.assign(operands.begin() + 1, operands.end());
  result.Ok = true;
  return result;
}

std::string CliUsageText(const std::string &defaultSettings) {
  return "Usage: lorvane-make [options] SOURCE_FOLDER [FILE ...]\n"
         "Makes the web album of SOURCE_FOLDER as the Lorvane window's Make button does: a\n"
         "thumbnail of each image, the HTML index page and, as the settings say, copies of the\n"
         "images and autorun.inf. Without FILEs every picture and video of the folder is taken, in\n"
         "the order --order gives, no hidden files; with FILEs those names of the folder, in the\n"
         "order given.\n"
         "Every other file is named as left out, with why. The pictures are the files with these\n"
         "names, each read as what it holds:\n"
         "  " +
         ImageFormatList("\n  ") +
         "\n"
         "and the videos " +
         ClipNamePatterns() +
         ": each gets its poster's thumbnail and an H.264/AAC MP4 beside the copies\n"
         "that every browser plays. A .MOV beside a still of the same name (a Live Photo) is that\n"
         "still's motion, as is the MP4 a Motion Photo carries.\n"
         "\n"
         "Options:\n"
         "  --settings FILE  read the settings from FILE (default: " +
         defaultSettings +
         ")\n"
         "  --output DIR     write into DIR, made if missing (default: as the settings say)\n"
         "  --style STYLE    the page's style: table (the table page) or gallery (a grid for\n"
         "                   every screen, display-size images and a viewer); default: as the\n"
         "                   settings say\n"
         "  -r, --recursive  also every folder below SOURCE_FOLDER, at any depth, that holds\n"
         "                   pictures or videos, each a sub-album with its own page in the same\n"
         "                   place below the output folder (also [Make] SubFolders=1); hidden\n"
         "                   folders and the album's own are left out and named\n"
         "  --order ORDER    the order of the folder's pictures and videos without FILEs: name (as\n"
         "                   the folder is listed) or date (when each was taken: EXIF date and\n"
         "                   time at its offset from UTC, else in this computer's time zone; a\n"
         "                   video's creation time; the file's time without a date; the same\n"
         "                   moment by name); default: as the settings say ([Make] Order, name)\n"
         "  --open           open the page with the default program when done\n"
         "  --overwrite      replace existing copies of the images without asking\n"
         "  --keep           keep existing copies of the images without asking\n"
         "  --jobs N         make thumbnails and videos' MP4s on N threads (default: one per core;\n"
         "                   1: one thread)\n"
         "  -u, --update     make again only the thumbnails and copies that changed since the\n"
         "                   last run into the same folder (see below); the album is the same\n"
         "                   as without it\n"
         "  --memory MIB     decode at most MIB MiB of images at once over all threads (default:\n"
         "                   1024, or a quarter of the memory where that is less, at least 256);\n"
         "                   an image that needs more on its own is skipped as too large\n"
         "  --exact          decode each image at full size for its thumbnail (slower); by default\n"
         "                   a large image is decoded reduced to at least 3x the thumbnail\n"
         "                   (also [Thumbnail] Exact=1)\n"
         "  --dry-run        print the effective settings and every file a run would write;\n"
         "                   write nothing (with --update: what would be made again); a video's\n"
         "                   MP4 with its size, length and whether it is copied or encoded\n"
         "  --help           print this help\n"
         "  --version        print the version\n"
         "\n"
         "Without --overwrite or --keep an existing copy is asked about on a terminal and kept\n"
         "otherwise. The settings file is only read, never written.\n"
         "\n"
         "Every run records what it made in the file .lorvane-state in the thumbnail folder. With\n"
         "--update a thumbnail is made again when its image changed (size, modification or change\n"
         "time, inode), when the box, sharpening or quality changed, or when the thumbnail file is\n"
         "missing or was changed; a copy when its image changed or the copy is missing or differs\n"
         "in size or time. Images skipped last time are tried again; the page is always written.\n"
         "A missing or damaged record makes everything, as without --update.\n"
         "\n"
         "Exit status: 0 every image made; 3 done, with images skipped; 1 an error ended the\n"
         "run, or a thumbnail or copy could not be written; 2 bad usage; 130 / 143 stopped by\n"
         "SIGINT / SIGTERM (the earlier page and its images left as they were).\n";
}

std::string CliVersionText() { return std::string("lorvane-make ") + LORVANE_VERSION + "\n"; }

} // namespace lorvane
