#pragma once
// What the generation run asks of its surroundings. The run itself knows no widget: the main
// window, the batch command and the tests each implement this interface.
#include <cstdint>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FileCopy.h"
#include "FolderItems.h"
#include "FolderTree.h"
#include "ListEntry.h"
#include "Thumbnail.h"

namespace lorvane {

// All texts are UTF-8. Every call comes from the thread that called RunGeneration.
// TListEntry is in ListEntry.h; TReplaceAnswer and the copy's three calls (AskReplace,
// CopyProgress, ReportCopyFailure) come from TCopyHandler in FileCopy.h.
class TRunHost : public TCopyHandler {
public:
  // Brings the thumbnail page (tsThumbnail) to the front; the very first thing a run does.
  virtual void ShowThumbnailPage() = 0;
  // Nothing is selected: show the text in a confirmation box ("確認", question icon, OK)
  // and return when it is closed. The run ends right after, having changed nothing.
  virtual void ShowNoSelection(const std::string &text) = 0;

  // Disable / enable the three pages and btnSave, btnHelp, btnAbout, btnExit, in this order.
  // EnableControls is called on every path out of a run that called DisableControls.
  virtual void DisableControls() = 0;
  virtual void EnableControls() = 0;

  // The status panel. SetStatusText must show the text while the next thumbnail is being
  // made; a host may hold it back for a frame when thumbnails come faster than that.
  virtual void SetStatusText(const std::string &text) = 0;
  virtual void ClearStatusText() = 0;

  // The progress bar: range min..max, then positions; 0 at the end of a successful run.
  virtual void SetProgressRange(int min, int max) = 0;
  virtual void SetProgressPosition(int position) = 0;

  // The run makes each thumbnail itself (MakeThumbnail) and hands every result here, made
  // or not, right after: the window shows result.Thumb in the preview and, when result.Ok,
  // result.StatusText in the status panel. The reference is valid only during the call.
  virtual void ShowThumbnail(const TThumbnailResult &result) = 0;

  // Process pending events so the window repaints; called after every list entry.
  virtual void ProcessPendingEvents() = 0;
  // Called every few milliseconds while the run waits for a thumbnail that a worker thread
  // is still making (runs with more than one job only). The window processes pending
  // events here, its controls still disabled. Not part of the run's visible sequence.
  virtual void KeepResponsive() {}
  // A clip's MP4 is being made: seconds done of its seconds (the run's loop passes on what
  // its workers report).
  virtual void ShowClipProgress(const std::string &fileName, double done, double total) {
    (void)fileName;
    (void)done;
    (void)total;
  }

  // The closing notice about skipped images: a warning box titled "Lorvane" with OK only.
  // Its lines are joined by a single CR (0x0D). Returns when the user has closed it.
  virtual void ShowClosingNotice(const std::string &text) = 0;
  // After a run: the images left out because they could not be read, or whose thumbnail
  // could not be saved, and the colours the gallery page could not use, in one text listing
  // their names (RunProblemsText). Shown after the closing notice; returns when the user has
  // closed it.
  virtual void ShowRunProblems(const std::string &text) { (void)text; }

  // The copy of the source images: asked before an existing file at targetPath is replaced.
  // raYesToAll replaces this and every later one without asking; raCancel stops the copy.
  TReplaceAnswer AskReplace(const std::string &targetPath) override = 0;
  // The copy is about to copy file `index` (1-based) of `count`; for a progress display.
  void CopyProgress(int index, int count, const std::string &fileName) override = 0;
  // A file could not be copied; the copy shows this itself and goes on with the next file.
  // The run counts these in TRunSummary::CopyFailures.
  void ReportCopyFailure(const std::string &text) override = 0;

  // Open the page with the system's default program; not waited for, the result ignored.
  virtual void OpenPage(const std::string &pagePath, const std::string &workingFolder) = 0;
};

// leftOut: the folder's files that are no item, which the box after the run names with the
// images left out (the window's; the command line says them itself).
// What a run did, for callers that report it (the window needs none of it).
struct TRunSummary {
  bool NoSelection = false;   // nothing was selected: the run did nothing else
  int Selected = 0;           // n
  int Made = 0;               // thumbnails made (and cells written when there is a page)
  int Reused = 0;             // --update: thumbnails taken as they were (cells written)
  int TooSmall = 0;           // skipped as not larger than the box
  int Unreadable = 0;         // MakeThumbnail failed (too large to read included)
  int Unsaved = 0;            // the thumbnail could not be written: no cell
  int SkipNotice = 0;         // 0, 1 or 2: the closing notice shown
  bool Copied = false;        // the copy of the source images ran (for the images with a cell)
  int CopiesMade = 0;         // copies written
  int CopiesKept = 0;         // existing copies kept (the answer No)
  int CopyFailures = 0;       // copies that failed (each reported to the host)
  int CopiesReused = 0;       // --update: copies taken as they were, not handed to the copy
  bool StateNotAFile = false; // a folder or FIFO stands at the record's name (UpdatePlan.h)
  int StateSaveError = 0;     // errno when the record could not be saved, else 0
  std::string StatePath;      // the record (UpdateState.h)
};

// The run behind the Make button. entries: the whole file list in list order;
// sourceDirectory: the folder the names are in; outputFolder: where the page and the two
// subfolders go (it must exist). The settings are read as they stand; nothing is stored.
//
// Before it writes anything, the run refuses with EUserError (no host call but
// ShowThumbnailPage) when the output folder is empty, when the page's or a subfolder's name
// would lead out of it (RefuseNamesLeavingOutputFolder), when another run holds its lock,
// when a file it would write takes a selected source's place, or when two of its folders are
// one (RefuseSharedOutputFolders). It then holds the lock to its end and removes leftovers of
// a killed earlier run from every folder Lorvane writes.
//
// On failure (a folder that cannot be made, a page or autorun.inf that cannot be written)
// the run stops at once, discards the unfinished page (an earlier page stays as it was),
// calls EnableControls and then throws the EUserError on to the caller, who shows it in the
// standard error box (title "Lorvex", a full stop added). No notice, copy or page opening
// happens then. A stop request (StopRequest.h) ends the run the same way with ERunStopped,
// while the images are made and while the originals are copied alike.
//
// The originals copied (web and CD-ROM pages with CopyOriginals) are those of the images the
// page shows, the links of its cells; an image left out has neither cell nor copy. The copies
// are asked about as they come (AskReplace), written under temporary names and put in place
// with the images, the page and the record, so that an ended run leaves every file of the
// earlier album as it was. A copy that would need more room than its folder's file system has
// free ends the run before anything is replaced, with EUserError (CopyNoRoomText), and so does
// a full disk. The answer Cancel, and the host's CopyCancelled, end only the copy: the run
// puts in place what it has, the copies made so far among it.
//
// jobs > 1 makes the thumbnails on that many worker threads (at most one per selected entry),
// a few entries ahead of the loop; everything the host sees and every file written stay as
// with one job. Decoding takes at most decodeBudget bytes at once over all workers (0: the
// default, DefaultDecodeBudget).
//
// Every run that completes leaves a record of what it made in the thumbnail folder
// (UpdateState.h). update: make again only the thumbnails and copies that the record does not
// show unchanged (lorvane-make --update); the files written are those of a full run.
TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host,
                          int jobs = 1, bool update = false, uint64_t decodeBudget = 0,
                          const std::vector<TLeftOutFile> &leftOut = {});

// The same run over a folder tree (FolderTree.h): the top folder's entries and every
// sub-album, as one run with one pipeline, budget, lock, record and put-in-place. The output
// folder mirrors the tree: each sub-album its own folder with its page, thumbnail and copy
// folders. Every page but the top one carries breadcrumbs and a link up, every page with
// sub-albums their cards before its photos. The folders the tree left out are named after
// the run with the files (ShowRunProblems); so is a sub-album's folder that went away while
// it was made, whose photos are then left out. The pages of the sub-albums an earlier run
// over the tree made whose folders are no longer in it are dropped. A tree without sub-albums
// makes the same album as RunGeneration.
TRunSummary RunTreeGeneration(const TFolderTree &tree, const std::string &outputFolder,
                              const TAlbumSettings &settings, TRunHost &host, int jobs = 1,
                              bool update = false, uint64_t decodeBudget = 0,
                              const std::vector<TLeftOutFile> &leftOut = {});

} // namespace lorvane
