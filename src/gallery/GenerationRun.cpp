#include "BudgetedThumbnail.h"
#include "EntrySteps.h"
#include "FolderLock.h"
#include "OutputGuard.h"
#include "OutputLayout.h"
#include "PageWriter.h"
#include "RunHost.h"
#include "RunOutputs.h"
#include "RunTexts.h"
#include "StopRequest.h"
#include "TextCodec.h"
#include "ThumbnailPipeline.h"
#include "UpdatePlan.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace lorvane {

namespace {

int CountSelected(const std::vector<TListEntry> &entries) {
  int n = 0;
  for (const TListEntry &entry : entries)
    if (entry.Selected) ++n;
  return n;
}

// Passes the copy's calls on to the host, counting what became of each file.
class TCountingCopyHandler final : public TCopyHandler {
public:
  explicit TCountingCopyHandler(TRunHost &host) : FHost(host) {}
  TReplaceAnswer AskReplace(const std::string &targetPath) override { return FHost.AskReplace(targetPath); }
  void CopyProgress(int index, int count, const std::string &fileName) override {
    FHost.CopyProgress(index, count, fileName);
  }
  void ReportCopyFailure(const std::string &text) override {
    ++Failures;
    FHost.ReportCopyFailure(text);
  }
  // The host's Cancel is what stops the copy between two files.
  bool CopyCancelled() const override { return FHost.CopyCancelled(); }
  void CopyMade(const std::string &) override { ++Made; }
  void CopyKept(const std::string &) override { ++Kept; }
  int Made = 0;
  int Kept = 0;
  int Failures = 0;

private:
  TRunHost &FHost;
};

void ThrowIfStopped() {
  if (const int signal = StopSignal(); signal != 0) throw ERunStopped{signal};
}

// Everything one run holds while it walks the list.
struct TRun {
  const std::vector<TListEntry> &Entries;
  const std::string &OutputFolder;
  TAlbumSettings Settings; // with SourceDirectory set to the run's source folder
  TRunHost &Host;
  TRunOutputs Outputs;
  TMakeOptions MakeOptions;
  std::unique_ptr<TPageWriter> Page;
  bool MakeHtml;
  int Count = 0;
  int Jobs = 1;
  std::unique_ptr<TDecodeBudget> Budget;
  std::unique_ptr<TThumbnailPipeline> Pipeline; // with more than one job
  TUpdatePlan Update;                           // what is made again; the record for --update
  TRunSummary Summary;
  TRunProblems Problems;
  std::vector<bool> HasCell;              // by position - 1: the page shows the entry (its copy is linked)
  std::vector<std::string> TooSmallNames; // "name (W×H)" of the photos not larger than the box

  TRun(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
       const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host, bool update)
      : Entries(entries), OutputFolder(outputFolder), Settings(WithSource(settings, sourceDirectory)),
        Host(host), Outputs(PlanRunOutputs(entries, outputFolder, Settings)),
        MakeOptions(MakeOptionsFor(Settings)), Page(MakePageWriter(Settings)), MakeHtml(Settings.MakeHTML),
        Update(update, outputFolder, Settings) {}

  static TAlbumSettings WithSource(TAlbumSettings settings, const std::string &sourceDirectory) {
    settings.SourceDirectory = sourceDirectory;
    return settings;
  }

  void SkipImage() { Summary.SkipNotice = MakeHtml ? 1 : 2; }

  // Writes what was made of the entry; false when any of it could not be written.
  bool SaveMade(TThumbEntry &entry, const TMadeThumbnail &made) {
    return SaveEntryEncoded(entry, made.Result, made.Jpeg) &&
           SaveGalleryImages(Outputs.Photo(entry.Position), made);
  }

  void HandleSelected(const std::string &fileName, int position) {
    TThumbEntry entry = BeginEntry(fileName, position, Settings.SourceDirectory, Outputs.Photo(position));
    if (MakeHtml && position == 1) Page->Begin(Outputs.Page);
    Host.SetProgressPosition(position);
    Host.SetStatusText(ConvertingStatusText(position, Count, fileName));

    TMadeThumbnail made;
    const bool reuse = Update.ReusesThumb(position); // --update: recorded as unchanged
    if (reuse)
      made.Result = Update.ReusedResult(position, entry.SourcePath);
    else if (Pipeline)
      made = Pipeline->Next([this] { Host.KeepResponsive(); });
    else
      made = MakeAndEncode(entry.SourcePath, MakeOptions, Budget.get());
    const TThumbnailResult &result = made.Result;
    Host.ShowThumbnail(result);
    if (!result.Ok) {
      ++Summary.Unreadable;
      (result.TooLarge ? Problems.TooLarge : Problems.Unreadable).push_back(fileName);
    } else if (IsTooSmall(result.ImageWidth, result.ImageHeight, Settings)) {
      ++Summary.TooSmall;
      // U+00D7 MULTIPLICATION SIGN in UTF-8.
      TooSmallNames.push_back(ReadableName(fileName) + " (" + std::to_string(result.ImageWidth) + "\xC3\x97" +
                              std::to_string(result.ImageHeight) + ")");
      SkipImage();
    } else if (!reuse && !SaveMade(entry, made)) {
      // No cell for a thumbnail that is not there: the page would show a broken image.
      ++Summary.Unsaved;
      Problems.Unsaved.push_back(fileName);
    } else {
      if (reuse) {
        Update.TakeReused(position, entry);
        ++Summary.Reused;
      } else {
        Update.RecordMade(position, entry);
        ++Summary.Made;
      }
      if (MakeHtml) WriteEntryCell(*Page, entry, Settings, reuse);
      HasCell[size_t(position - 1)] = true;
    }
    Host.ClearStatusText();
  }

  void StartPipeline() {
    std::vector<std::string> sources; // only the thumbnails made again go to the workers
    int position = 0;
    for (const TListEntry &listEntry : Entries)
      if (listEntry.Selected && !Update.ReusesThumb(++position))
        sources.push_back(JoinPath(Settings.SourceDirectory, listEntry.FileName));
    const int count = int(sources.size());
    Pipeline = std::make_unique<TThumbnailPipeline>(std::move(sources), MakeOptions, std::min(Jobs, count),
                                                    Budget.get());
  }

  // Copies the originals the page links to: those of the entries with a cell, also when an
  // image too small for the box left a gap, so every link resolves. A source that could not
  // be read has no cell and no copy. --update: a copy recorded as unchanged is not copied
  // again. A stop request here comes after the new page is in place, and says so.
  void CopyLinkedOriginals() {
    std::vector<TListEntry> list = Update.CopyList(Entries);
    int position = 0, toMake = 0;
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (!Entries[i].Selected) continue;
      const bool linked = HasCell[size_t(position++)];
      if (linked && Update.ReusesCopy(position)) ++Summary.CopiesReused;
      if (!linked) list[i].Selected = false;
      if (list[i].Selected) ++toMake;
    }
    TCountingCopyHandler copyHandler(Host);
    CopySourceImages(list, Settings.SourceDirectory, Outputs.CopyFolder, copyHandler);
    Summary.Copied = true;
    Summary.CopiesMade = copyHandler.Made;
    Summary.CopiesKept = copyHandler.Kept;
    Summary.CopyFailures = copyHandler.Failures;
    Update.RecordCopies();
    if (const int signal = StopSignal(); signal != 0)
      throw ERunStopped{signal, true, copyHandler.Made, toMake};
  }

  void Walk() {
    for (const std::string &folder : Outputs.Folders())
      EnsureOutputSubfolder(folder);
    Host.SetProgressRange(1, Count);
    HasCell.assign(size_t(Count), false);
    Update.Decide(Outputs);
    if (Jobs > 1 && Update.ThumbsToMake() > 1) StartPipeline();
    int position = 0;
    for (const TListEntry &listEntry : Entries) {
      if (listEntry.Selected) HandleSelected(listEntry.FileName, ++position);
      Host.ProcessPendingEvents();
      ThrowIfStopped();
    }
    Pipeline.reset(); // every thumbnail was taken: the workers have ended
    if (MakeHtml) Page->Finish(Count);
    if (!Outputs.CopyFolder.empty()) CopyLinkedOriginals();
    // A skipped image leaves no autorun.inf: the CD would open an album with a gap.
    if (!Outputs.Autorun.empty() && Summary.SkipNotice == 0)
      WriteAutorunFile(OutputFolder, Settings.IndexName, Settings.IndexExt);
    // The album is complete: a later --update may rely on it.
    Summary.StatePath = Update.StatePath();
    Summary.StateNotAFile = Update.StateNotAFile();
    if (!Update.Save()) Summary.StateSaveError = errno != 0 ? errno : EIO;
    Host.SetProgressPosition(0);
    if (Summary.SkipNotice != 0)
      Host.ShowClosingNotice(ClosingNoticeText(Summary.SkipNotice, Summary.Copied, TooSmallNames));
    if (!Problems.Empty()) Host.ShowRunProblems(RunProblemsText(Problems));
  }
};

} // namespace

TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host,
                          int jobs, bool update, uint64_t decodeBudget) {
  host.ShowThumbnailPage();
  TRun run(entries, sourceDirectory, outputFolder, settings, host, update);
  run.Count = CountSelected(entries);
  run.Summary.Selected = run.Count;
  run.Jobs = jobs;
  if (run.Count == 0) {
    host.ShowNoSelection(NoSelectionText());
    run.Summary.NoSelection = true;
    return run.Summary;
  }
  // Nothing is written before these checks pass.
  if (outputFolder.empty()) throw EUserError(NoOutputFolderText());
  RefuseNamesLeavingOutputFolder(run.Settings);
  TFolderLock lock; // held until the run returns or throws
  if (lock.TryLock(outputFolder) == TFolderLock::lsBusy) throw EUserError(OutputFolderBusyText(outputFolder));
  RefuseTargetsOnSources(entries, sourceDirectory, run.Outputs);
  RemoveRunLeftovers(outputFolder, run.Outputs);
  run.Budget = std::make_unique<TDecodeBudget>(decodeBudget != 0 ? decodeBudget : DefaultDecodeBudget());
  SetDecodeThreads(jobs);
  host.DisableControls();
  try {
    run.Walk();
  } catch (...) {
    run.Pipeline.reset(); // stop the workers before anything else
    ReleaseKeptDecodeMemory(*run.Budget);
    run.Page->CloseQuietly();
    host.EnableControls();
    throw;
  }
  // This thread may have decoded (one job): its kept memory goes with the run.
  ReleaseKeptDecodeMemory(*run.Budget);
  host.EnableControls();
  if (run.MakeHtml && run.Settings.OpenBrowser) host.OpenPage(run.Outputs.Page, outputFolder);
  return run.Summary;
}

} // namespace lorvane
