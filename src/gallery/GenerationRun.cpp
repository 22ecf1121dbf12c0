#include "EntrySteps.h"
#include "OutputLayout.h"
#include "PageWriter.h"
#include "RunHost.h"
#include "RunTexts.h"
#include "ThumbnailPipeline.h"
#include "UpdatePlan.h"

#include <algorithm>
#include <memory>

namespace lorvane {

namespace {

int CountSelected(const std::vector<TListEntry> &entries) {
  int n = 0;
  for (const TListEntry &entry : entries)
    if (entry.Selected) ++n;
  return n;
}

// Everything one run holds while it walks the list.
struct TRun {
  const std::vector<TListEntry> &Entries;
  const std::string &OutputFolder;
  TAlbumSettings Settings; // with SourceDirectory set to the run's source folder
  TRunHost &Host;
  TPageWriter Page;
  std::string ThumbFolder;
  bool MakeHtml;
  int Count = 0;
  int Jobs = 1;
  std::unique_ptr<TThumbnailPipeline> Pipeline; // with more than one job
  TUpdatePlan Update;                           // what is made again; the record for --update
  TRunSummary Summary;

  TRun(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
       const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host, bool update)
      : Entries(entries), OutputFolder(outputFolder), Settings(WithSource(settings, sourceDirectory)),
        Host(host), Page(Settings), ThumbFolder(ThumbFolderPath(outputFolder, Settings)),
        MakeHtml(Settings.MakeHTML), Update(update, outputFolder, Settings) {}

  static TAlbumSettings WithSource(TAlbumSettings settings, const std::string &sourceDirectory) {
    settings.SourceDirectory = sourceDirectory;
    return settings;
  }

  void SkipImage() { Summary.SkipNotice = MakeHtml ? 1 : 2; }

  void HandleSelected(const std::string &fileName, int position) {
    TThumbEntry entry = BeginEntry(fileName, position, Settings.SourceDirectory, ThumbFolder);
    if (MakeHtml && position == 1) {
      Page.Open(PagePath(OutputFolder, Settings));
      Page.WritePageHead();
      Page.WriteTableOpen();
    }
    Host.SetProgressPosition(position);
    Host.SetStatusText(ConvertingStatusText(position, Count, fileName));

    TMadeThumbnail made;
    const bool reuse = Update.ReusesThumb(position); // --update: recorded as unchanged
    if (reuse)
      made.Result = Update.ReusedResult(position, entry.SourcePath);
    else if (Pipeline)
      made = Pipeline->Next([this] { Host.KeepResponsive(); });
    else
      made.Result = MakeEntryThumbnail(entry, Settings);
    const TThumbnailResult &result = made.Result;
    Host.ShowThumbnail(result);
    if (!result.Ok) {
      ++Summary.Unreadable;
    } else if (IsTooSmall(result.ImageWidth, result.ImageHeight, Settings)) {
      ++Summary.TooSmall;
      SkipImage();
    } else {
      if (reuse) {
        Update.TakeReused(position, entry);
        ++Summary.Reused;
      } else {
        const bool written = Pipeline ? SaveEntryEncoded(entry, result, made.Jpeg)
                                      : SaveEntryThumbnail(entry, result, Settings);
        if (written) Update.RecordMade(position, entry);
        ++Summary.Made;
      }
      if (MakeHtml) WriteEntryCell(Page, entry, Settings);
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
    Pipeline = std::make_unique<TThumbnailPipeline>(
        std::move(sources), ThumbnailOptionsFor(Settings),
        ThumbnailQuality(Settings.QualityOn, Settings.QualityValue), std::min(Jobs, count));
  }

  void Walk() {
    EnsureOutputSubfolder(ThumbFolder);
    if (CopiesOriginals(Settings)) EnsureOutputSubfolder(OriginalFolderPath(OutputFolder, Settings));
    Host.SetProgressRange(1, Count);
    Update.Decide(Entries);
    if (Jobs > 1 && Update.ThumbsToMake() > 1) StartPipeline();
    int position = 0;
    for (const TListEntry &listEntry : Entries) {
      if (listEntry.Selected) HandleSelected(listEntry.FileName, ++position);
      Host.ProcessPendingEvents();
    }
    Pipeline.reset(); // every thumbnail was taken: the workers have ended
    if (MakeHtml) {
      Page.FinishLastRow(Count);
      Page.WriteTableClose();
      Page.WritePageFoot();
      Page.Close();
    }
    if (CopiesOriginals(Settings) && Summary.SkipNotice == 0) {
      // --update: a copy recorded as unchanged is not copied again.
      CopySourceImages(Update.CopyList(Entries), Settings.SourceDirectory,
                       OriginalFolderPath(OutputFolder, Settings), Host);
      Summary.Copied = true;
      Summary.CopiesReused = Update.CopiesToReuse();
      Summary.CopiesMade = Count - Summary.CopiesReused;
      Update.RecordCopies();
      if (Settings.PageKind == pkCDROM) WriteAutorunFile(OutputFolder, Settings.IndexName, Settings.IndexExt);
    }
    Update.Save(); // the album is complete: a later --update may rely on it
    Host.SetProgressPosition(0);
    if (Summary.SkipNotice != 0) Host.ShowClosingNotice(ClosingNoticeText(Summary.SkipNotice));
  }
};

} // namespace

TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host,
                          int jobs, bool update) {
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
  host.DisableControls();
  try {
    run.Walk();
  } catch (...) {
    run.Pipeline.reset(); // stop the workers before anything else
    run.Page.CloseQuietly();
    host.EnableControls();
    throw;
  }
  host.EnableControls();
  if (run.MakeHtml && run.Settings.OpenBrowser)
    host.OpenPage(PagePath(outputFolder, run.Settings), outputFolder);
  return run.Summary;
}

} // namespace lorvane
