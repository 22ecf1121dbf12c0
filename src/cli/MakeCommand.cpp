#include "MakeCommand.h"

#include "ImageFolderScan.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "DryRun.h"
#include "FileInfo.h"
#include "FolderTree.h"
#include "IniFile.h"
#include "IoError.h"
#include "ItemOrder.h"
#include "OutputLayout.h"
#include "SourceList.h"
#include "StopRequest.h"
#include "TerminalText.h"
#include "ThumbnailPipeline.h"
#include "UserError.h"

namespace lorvane {

namespace {

// Everything a run needs, from the options and the settings file. Throws EUserError.
TBatchPlan MakePlan(const TCliOptions &options, const std::string &defaultSettings) {
  TBatchPlan plan;
  plan.SettingsFile = options.SettingsFile.empty() ? defaultSettings : options.SettingsFile;
  // The file is read once. A missing default file means defaults, as in the window; a
  // named one must be there. One that is there but cannot be read (a folder, a FIFO, no
  // permission, too large) would silently give every default: refused.
  std::string bytes;
  const TFileReadResult read = ReadSettingsBytes(plan.SettingsFile, bytes);
  if (read == frAbsent && !options.SettingsFile.empty())
    throw EUserError("no settings file " + plan.SettingsFile);
  if (read == frFailed)
    throw EUserError("cannot read settings file " + plan.SettingsFile + " (" + ReadFailureReason(read) + ")");
  plan.Settings = SettingsFromProfile(TIniSnapshot(std::move(bytes)), TScreenMetrics{});

  if (options.Order >= 0) {
    // The order asked for here is the one used: what the file says of it no longer counts.
    plan.Settings.ItemOrder = TItemOrder(options.Order);
    std::erase(plan.Settings.UnusableValues, std::string("[Make] Order"));
  }

  plan.SourceFolder = AbsoluteFolder(options.SourceFolder);
  plan.Recursive = options.Recursive || plan.Settings.SubFolders;
  TSourceList sources = BuildSourceList(plan.SourceFolder, options.Files, plan.Recursive);
  plan.Entries = std::move(sources.Entries);
  // The folder's own list takes the order; FILEs keep the order they were given in.
  plan.GivenOrder = !options.Files.empty();
  if (!plan.GivenOrder && plan.Settings.ItemOrder != ioName)
    OrderEntries(plan.Entries, plan.SourceFolder, plan.Settings.ItemOrder);
  plan.LeftOut = std::move(sources.LeftOut);
  plan.NamedLeftOut = sources.NamedLeftOut;
  // The names the folder options derive, as the window stores them on choosing this folder.
  ApplyFolderNameOptions(plan.Settings, plan.SourceFolder);
  RefuseNamesLeavingOutputFolder(plan.Settings); // also for --dry-run
  plan.Settings.SourceDirectory = plan.SourceFolder;
  plan.Settings.OpenBrowser = options.Open;
  if (options.Exact) plan.Settings.ExactThumbnails = true;
  if (options.Style >= 0) plan.Settings.PageStyle = TPageStyle(options.Style);

  if (!options.OutputFolder.empty()) {
    std::error_code ec;
    plan.OutputFolder = AbsoluteFolder(options.OutputFolder);
    // Made with its parents, as comparable commands do; not by --dry-run, which lists it.
    plan.MakeOutputFolder = !std::filesystem::exists(std::filesystem::symlink_status(plan.OutputFolder, ec));
  } else if (plan.Settings.OutputChosen && !plan.Settings.OutputFolder.empty())
    plan.OutputFolder = AbsoluteFolder(plan.Settings.OutputFolder);
  else
    plan.OutputFolder = plan.SourceFolder;
  if (!plan.MakeOutputFolder && !IsFolder(plan.OutputFolder)) {
    // Why: a file in its place, a link to nowhere, a folder on the way that cannot be read.
    struct stat st;
    const int error = ::stat(plan.OutputFolder.c_str(), &st) != 0 ? errno : ENOTDIR;
    throw EUserError("no output folder " + plan.OutputFolder + " (" + std::strerror(error) + ")");
  }
  if (plan.Recursive) {
    plan.Tree = ScanFolderTree(plan.SourceFolder, plan.Entries, plan.OutputFolder, plan.Settings);
    if (plan.Tree.SelectedCount() == 0)
      throw EUserError("no picture or video in " + plan.SourceFolder + " or the folders below it");
  }
  plan.Existing = options.Existing;
  plan.Jobs = options.Jobs > 0 ? options.Jobs : DefaultJobs();
  plan.Update = options.Update;
  plan.DecodeBudget = uint64_t(options.MemoryMiB) << 20;
  return plan;
}

int RunPlan(const TBatchPlan &plan, TConsole &console) {
  if (plan.MakeOutputFolder) {
    std::error_code ec;
    std::filesystem::create_directories(plan.OutputFolder, ec);
    if (ec)
      throw EUserError("cannot create the output folder " + plan.OutputFolder + " (" + ec.message() + ")");
  }
  TConsoleHost host(console, plan.Settings, plan.Existing);
  const auto start = std::chrono::steady_clock::now();
  TRunSummary summary;
  try {
    summary = plan.Recursive ? RunTreeGeneration(plan.Tree, plan.OutputFolder, plan.Settings, host, plan.Jobs,
                                                 plan.Update, plan.DecodeBudget)
                             : RunGeneration(plan.Entries, plan.SourceFolder, plan.OutputFolder,
                                             plan.Settings, host, plan.Jobs, plan.Update, plan.DecodeBudget);
  } catch (const EUserError &e) {
    host.EndProgressLine();
    console.Err << "lorvane-make: " << TerminalText(e.what()) << "\n";
    return esError;
  } catch (const ERunStopped &stopped) {
    host.EndProgressLine();
    console.Err << "lorvane-make: stopped by signal " << stopped.Signal;
    if (stopped.EarlierPage)
      console.Err << "; the earlier page and its images are left as they were\n";
    else
      console.Err << "; no page or image was put in place\n";
    return 128 + stopped.Signal;
  }
  if (plan.Update && summary.StateNotAFile)
    console.Err << "lorvane-make: the record " << TerminalText(summary.StatePath)
                << " is not a file: it was not read, everything was made\n";
  if (summary.StateSaveError != 0)
    console.Err << "lorvane-make: cannot write the record " << TerminalText(summary.StatePath) << " ("
                << std::strerror(summary.StateSaveError) << "): a later --update makes everything again\n";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int skipped = summary.TooSmall + summary.Unreadable;
  char line[200];
  std::snprintf(line, sizeof line, "lorvane-make: %d made, %d skipped, %d reused", summary.Made, skipped,
                summary.Reused);
  console.Err << line;
  if (summary.Unsaved > 0) console.Err << ", " << summary.Unsaved << " not written";
  if (summary.Copied) {
    std::snprintf(line, sizeof line, "; copies: %d made, %d reused", summary.CopiesMade,
                  summary.CopiesReused);
    console.Err << line;
    if (summary.CopiesKept > 0) console.Err << ", " << summary.CopiesKept << " kept";
    if (summary.CopyFailures > 0) console.Err << ", " << summary.CopyFailures << " failed";
  }
  std::snprintf(line, sizeof line, "; %.1f s\n", seconds);
  console.Err << line;
  // Files that should be there and are not are a failure, not a skip.
  if (summary.Unsaved > 0 || summary.CopyFailures > 0) return esError;
  // A file named that is no picture or clip was left out: the album is not all that was asked.
  return skipped > 0 || plan.NamedLeftOut ? esSkipped : esMade;
}

} // namespace

int RunMakeCommand(const std::vector<std::string> &args, TConsole &console,
                   const std::string &defaultSettings) {
  const TCliParse parse = ParseCliArguments(args);
  if (!parse.Ok) {
    console.Err << "lorvane-make: " << parse.Error << "\nTry 'lorvane-make --help'.\n";
    return esUsage;
  }
  const TCliOptions &options = parse.Options;
  if (options.Help) {
    console.Out << CliUsageText(defaultSettings);
    return esMade;
  }
  if (options.Version) {
    console.Out << CliVersionText();
    return esMade;
  }
  try {
    const TBatchPlan plan = MakePlan(options, defaultSettings);
    // Every file of the folder the album leaves out, named with why.
    for (const TLeftOutFile &file : plan.LeftOut)
      console.Err << "lorvane-make: left out " << TerminalText(LeftOutFileText(file)) << "\n";
    if (options.DryRun) {
      // A run names the folders it leaves out when it ends; a dry run, here.
      for (const TLeftOutFolder &folder : plan.Tree.LeftOut)
        console.Err << "lorvane-make: left out " << TerminalText(LeftOutFolderText(folder)) << "\n";
      PrintDryRun(console.Out, plan);
      return esMade;
    }
    return RunPlan(plan, console);
  } catch (const EUserError &e) {
    console.Err << "lorvane-make: " << TerminalText(e.what()) << "\n";
    return esError;
  }
}

} // namespace lorvane
