#include "EntrySteps.h"
#include "OutputLayout.h"
#include "PageWriter.h"
#include "RunHost.h"
#include "RunTexts.h"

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
  TRunSummary Summary;

  TRun(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
       const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host)
      : Entries(entries), OutputFolder(outputFolder), Settings(WithSource(settings, sourceDirectory)),
        Host(host), Page(Settings), ThumbFolder(ThumbFolderPath(outputFolder, Settings)),
        MakeHtml(Settings.MakeHTML) {}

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

    TThumbnailResult result = MakeEntryThumbnail(entry, Settings);
    Host.ShowThumbnail(result);
    if (!result.Ok) {
      ++Summary.Unreadable;
    } else if (IsTooSmall(result.ImageWidth, result.ImageHeight, Settings)) {
      ++Summary.TooSmall;
      SkipImage();
    } else {
      SaveEntryThumbnail(entry, result, Settings);
      if (MakeHtml) WriteEntryCell(Page, entry, Settings);
      ++Summary.Made;
    }
    Host.ClearStatusText();
  }

  void Walk() {
    EnsureOutputSubfolder(ThumbFolder);
    if (CopiesOriginals(Settings)) EnsureOutputSubfolder(OriginalFolderPath(OutputFolder, Settings));
    Host.SetProgressRange(1, Count);
    int position = 0;
    for (const TListEntry &listEntry : Entries) {
      if (listEntry.Selected) HandleSelected(listEntry.FileName, ++position);
      Host.ProcessPendingEvents();
    }
    if (MakeHtml) {
      Page.FinishLastRow(Count);
      Page.WriteTableClose();
      Page.WritePageFoot();
      Page.Close();
    }
    if (CopiesOriginals(Settings) && Summary.SkipNotice == 0) {
      CopySourceImages(Entries, Settings.SourceDirectory, OriginalFolderPath(OutputFolder, Settings), Host);
      Summary.Copied = true;
      if (Settings.PageKind == pkCDROM) WriteAutorunFile(OutputFolder, Settings.IndexName, Settings.IndexExt);
    }
    Host.SetProgressPosition(0);
    if (Summary.SkipNotice != 0) Host.ShowClosingNotice(ClosingNoticeText(Summary.SkipNotice));
  }
};

} // namespace

TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host) {
  host.ShowThumbnailPage();
  TRun run(entries, sourceDirectory, outputFolder, settings, host);
  run.Count = CountSelected(entries);
  run.Summary.Selected = run.Count;
  if (run.Count == 0) {
    host.ShowNoSelection(NoSelectionText());
    run.Summary.NoSelection = true;
    return run.Summary;
  }
  host.DisableControls();
  try {
    run.Walk();
  } catch (...) {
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
