#include "BudgetedThumbnail.h"
#include "EntrySteps.h"
#include "FolderLock.h"
#include "GalleryPageWriter.h"
#include "IoError.h"
#include "MessageText.h"
#include "OutputFile.h"
#include "OutputGuard.h"
#include "OutputLayout.h"
#include "PageWriter.h"
#include "RunHost.h"
#include "RunOutputs.h"
#include "RunTexts.h"
#include "StagedFiles.h"
#include "StopRequest.h"
#include "TextCodec.h"
#include "ThumbnailPipeline.h"
#include "UpdatePlan.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace lorvane {

namespace {

int CountSelected(const std::vector<TListEntry> &entries) {
  int n = 0;
  for (const TListEntry &entry : entries)
    if (entry.Selected) ++n;
  return n;
}

// Passes the copy's calls on to the host, counting what became of each file. The copies stay
// under their temporary names, staged with the run's images. A copy that would not fit, or a
// full disk, ends the copy, its reason kept for the run to raise: the new album would lack
// copies its page links, so the earlier one stays whole instead.
class TRunCopyHandler final : public TCopyHandler {
public:
  TRunCopyHandler(TRunHost &host, TStagedFiles &staged, const std::string &copyFolder)
      : FHost(host), FStaged(staged), FCopyFolder(copyFolder) {}
  TReplaceAnswer AskReplace(const std::string &targetPath) override { return FHost.AskReplace(targetPath); }
  void CopyProgress(int index, int count, const std::string &fileName) override {
    FHost.CopyProgress(index, count, fileName);
  }
  void ReportCopyFailure(const std::string &text) override {
    ++Failures;
    FHost.ReportCopyFailure(text);
  }
  bool CopyFailed(const std::string &sourcePath, const std::string &targetPath, int error) override {
    if (!IsDiskFull(error)) return TCopyHandler::CopyFailed(sourcePath, targetPath, error);
    Refusal = WithIoError(MessageText(msg::CannotWrite, {targetPath}), error);
    return false;
  }
  bool CopyDoesNotFit(const std::string &sourcePath, const std::string &, uint64_t need,
                      uint64_t free) override {
    Refusal = CopyNoRoomText(sourcePath, FCopyFolder, need, free);
    return false;
  }
  bool TakeCopy(const std::string &tempPath, const std::string &targetPath) override {
    FStaged.Adopt(tempPath, targetPath);
    return true;
  }
  // The host's Cancel is what stops the copy between two files.
  bool CopyCancelled() const override { return FHost.CopyCancelled(); }
  void CopyMade(const std::string &) override { ++Made; }
  void CopyKept(const std::string &) override { ++Kept; }
  int Made = 0;
  int Kept = 0;
  int Failures = 0;
  std::string Refusal; // why the copy was ended; empty when it was not

private:
  TRunHost &FHost;
  TStagedFiles &FStaged;
  const std::string &FCopyFolder;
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
  TStagedFiles Staged;                    // the images and copies made, put in place with the page
  TOutputFile Autorun;                    // staged as well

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

  // What is made of the selected entry at position, and where its clips go.
  TItemSource ItemSource(int position) const {
    const TItemOutputs &item = Outputs.Item(position);
    TItemSource source(JoinPath(Settings.SourceDirectory, item.FileName), item.Kind);
    source.WebVersionTarget = item.Kind == TMediaKind::Video ? item.WebVersion : std::string();
    source.MotionTarget = item.Motion;
    if (!item.MotionSource.empty()) source.MotionPath = JoinPath(Settings.SourceDirectory, item.MotionSource);
    return source;
  }

  // The last word of the workers' clips, shown on the run's own thread.
  struct TClipBoard {
    std::mutex Lock;
    std::string Name;
    double Done = 0, Total = 0;
    bool Fresh = false;
  } ClipBoard;

  void ShowClipProgress() {
    std::string name;
    double done = 0, total = 0;
    {
      const std::lock_guard<std::mutex> lock(ClipBoard.Lock);
      if (!ClipBoard.Fresh) return;
      ClipBoard.Fresh = false;
      name = ClipBoard.Name;
      done = ClipBoard.Done;
      total = ClipBoard.Total;
    }
    Host.ShowClipProgress(name, done, total);
  }

  // Writes what was made of the entry under temporary names; false when any of it could not
  // be written. A full disk ends the run: the page and every later image would fail as well,
  // and the earlier album stays whole.
  bool SaveMade(TThumbEntry &entry, TMadeItem &made) {
    errno = 0;
    // What the item became: a still whose motion could not be made has none.
    entry.Kind = made.Kind;
    entry.Duration = made.Duration;
    if (made.MotionClip.Empty()) entry.MotionName.clear();
    if (SaveEntryEncoded(entry, made.Result, made.ThumbFile, Staged) &&
        SaveGalleryImages(Outputs.Item(entry.Position), made, Staged))
      return true;
    if (const int error = errno; IsDiskFull(error))
      throw EUserError(WithIoError(MessageText(msg::CannotWrite, {Staged.LastFailure()}), error));
    return false;
  }

  // The new images and copies take the places of the earlier ones, then the page that shows
  // them, autorun.inf and the record: the album changes only here, after every file was
  // written, and no stop request is taken any more. An image that could not take its place (a
  // rename failing in its own folder) is listed as not saved and not recorded; a copy, as a
  // copy that failed.
  void PlaceAlbum() {
    const std::vector<TStagedFiles::TFailure> failed = Staged.Place();
    for (int position = 1; position <= Count; ++position) {
      const TItemOutputs &photo = Outputs.Item(position);
      bool lost = false;
      for (const TStagedFiles::TFailure &failure : failed) {
        const std::string &path = failure.Target;
        if (!photo.Copy.empty() && path == photo.Copy) {
          --Summary.CopiesMade;
          ++Summary.CopyFailures;
          Host.ReportCopyFailure(
              CopyFailureText(JoinPath(Settings.SourceDirectory, photo.FileName), failure.Error));
          continue;
        }
        lost = lost || path == photo.Thumb || path == photo.WebVersion || path == photo.Motion ||
               std::find(photo.StyleImages.begin(), photo.StyleImages.end(), path) != photo.StyleImages.end();
      }
      if (!lost) continue;
      Update.ForgetMade(position);
      Problems.Unsaved.push_back(photo.FileName);
    }
    // The record stamps the files in place (a rename changes a file's change time), so it is
    // written now and goes in place last. When it cannot be written the earlier one stays.
    Update.StampPlaced(Outputs);
    Update.RecordCopies();
    Summary.StatePath = Update.StatePath();
    Summary.StateNotAFile = Update.StateNotAFile();
    errno = 0;
    if (!Staged.Write(Update.StatePath(), Update.StateText()))
      Summary.StateSaveError = errno != 0 ? errno : EIO;
    if (MakeHtml) Page->Place();
    Autorun.Place();
    for (const TStagedFiles::TFailure &failure : Staged.Place())
      Summary.StateSaveError = failure.Error != 0 ? failure.Error : EIO;
  }

  void HandleSelected(const std::string &fileName, int position) {
    TThumbEntry entry = BeginEntry(fileName, position, Settings.SourceDirectory, Outputs.Item(position));
    if (MakeHtml && position == 1) Page->Begin(Outputs.Page);
    Host.SetProgressPosition(position);
    Host.SetStatusText(ConvertingStatusText(position, Count, fileName));

    TMadeItem made;
    const bool reuse = Update.ReusesThumb(position); // --update: recorded as unchanged
    if (reuse)
      made.Result = Update.ReusedResult(position, entry.SourcePath);
    else if (Pipeline)
      made = Pipeline->Next([this] {
        ShowClipProgress();
        Host.KeepResponsive();
      });
    else
      made = MakeAndEncode(ItemSource(position), MakeOptions, Budget.get(),
                           [this](const std::string &path, double done, double total) {
                             Host.ShowClipProgress(FileNameOf(path), done, total);
                             Host.KeepResponsive();
                           });
    const TThumbnailResult &result = made.Result;
    Host.ShowThumbnail(result);
    if (!result.Ok) {
      ++Summary.Unreadable;
      (result.TooLarge ? Problems.TooLarge : Problems.Unreadable)
          .push_back(NameWithRefusal(ReadableName(fileName), result.Refusal));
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
    std::vector<TItemSource> sources; // only the items made again go to the workers
    int position = 0;
    for (const TListEntry &listEntry : Entries)
      if (listEntry.Selected && !Update.ReusesThumb(++position)) sources.push_back(ItemSource(position));
    const int count = int(sources.size());
    // The workers' clips tell how far they are; the loop that waits shows it.
    Pipeline = std::make_unique<TThumbnailPipeline>(
        std::move(sources), MakeOptions, std::min(Jobs, count), Budget.get(), TThreadStarter{},
        [this](const std::string &path, double done, double total) {
          const std::lock_guard<std::mutex> lock(ClipBoard.Lock);
          ClipBoard.Name = FileNameOf(path);
          ClipBoard.Done = done;
          ClipBoard.Total = total;
          ClipBoard.Fresh = true;
        });
  }

  // Copies the originals the page links to: those of the entries with a cell, also when an
  // image too small for the box left a gap, so every link resolves. A source that could not
  // be read has no cell and no copy. --update: a copy recorded as unchanged is not copied
  // again. The copies are staged with the images: a stop request here, a copy that would not
  // fit and a full disk leave the earlier album as they find it.
  void CopyLinkedOriginals() {
    std::vector<TListEntry> list = Update.CopyList(Entries);
    int position = 0;
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (!Entries[i].Selected) continue;
      const bool linked = HasCell[size_t(position++)];
      if (linked && Update.ReusesCopy(position)) ++Summary.CopiesReused;
      if (!linked) list[i].Selected = false;
    }
    TRunCopyHandler copyHandler(Host, Staged, Outputs.CopyFolder);
    CopySourceImages(list, Settings.SourceDirectory, Outputs.CopyFolder, copyHandler);
    ThrowIfStopped();
    if (!copyHandler.Refusal.empty()) throw EUserError(copyHandler.Refusal);
    Summary.Copied = true;
    Summary.CopiesMade = copyHandler.Made;
    Summary.CopiesKept = copyHandler.Kept;
    Summary.CopyFailures = copyHandler.Failures;
  }

  void Walk() {
    if (MakeHtml && Settings.PageStyle == psGallery) Problems.UnusableColors = UnusableColorKeys(Settings);
    Problems.UnusableSettings = Settings.UnusableValues;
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
      StageAutorunFile(Autorun, OutputFolder, Settings.IndexName, Settings.IndexExt);
    // The last stop that leaves the earlier album; from here the new one goes in place whole,
    // with the record a later --update relies on.
    ThrowIfStopped();
    PlaceAlbum();
    Host.SetProgressPosition(0);
    if (Summary.SkipNotice != 0)
      Host.ShowClosingNotice(ClosingNoticeText(Summary.SkipNotice, Summary.Copied, TooSmallNames));
    if (!Problems.Empty()) Host.ShowRunProblems(RunProblemsText(Problems));
  }
};

} // namespace

TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host,
                          int jobs, bool update, uint64_t decodeBudget,
                          const std::vector<TLeftOutFile> &leftOut) {
  host.ShowThumbnailPage();
  TRun run(entries, sourceDirectory, outputFolder, settings, host, update);
  for (const TLeftOutFile &file : leftOut)
    run.Problems.LeftOutFiles.push_back(LeftOutFileText(file));
  run.Count = CountSelected(entries);
  run.Summary.Selected = run.Count;
  run.Jobs = jobs;
  run.MakeOptions.Jobs = jobs;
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
  RefuseSharedOutputFolders(run.Outputs);
  RemoveRunLeftovers(outputFolder, run.Outputs, run.Settings);
  run.Budget = std::make_unique<TDecodeBudget>(decodeBudget != 0 ? decodeBudget : DefaultDecodeBudget());
  // What a stop before the page is in place leaves: a page, or none.
  struct stat pageStat;
  const bool earlierPage = !run.Outputs.Page.empty() && ::lstat(run.Outputs.Page.c_str(), &pageStat) == 0;
  host.DisableControls();
  const auto endFailed = [&run, &host] {
    run.Pipeline.reset(); // stop the workers before anything else
    ReleaseKeptDecodeMemory(*run.Budget);
    run.Page->CloseQuietly();
    run.Autorun.CloseQuietly();
    run.Staged.Discard(); // the earlier album stays as it was
    host.EnableControls();
  };
  try {
    run.Walk();
  } catch (ERunStopped &stopped) {
    stopped.EarlierPage = earlierPage;
    endFailed();
    throw;
  } catch (...) {
    endFailed();
    throw;
  }
  // This thread may have decoded (one job): its kept memory goes with the run.
  ReleaseKeptDecodeMemory(*run.Budget);
  host.EnableControls();
  if (run.MakeHtml && run.Settings.OpenBrowser) host.OpenPage(run.Outputs.Page, outputFolder);
  return run.Summary;
}

} // namespace lorvane
