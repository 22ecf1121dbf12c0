#include "AlbumNavigation.h"
#include "BudgetedThumbnail.h"
#include "EntrySteps.h"
#include "FileInfo.h"
#include "FolderLock.h"
#include "GalleryPageWriter.h"
#include "GalleryText.h"
#include "ImageSource.h"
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
#include "SubAlbumRecord.h"
#include "TextCodec.h"
#include "ThumbnailPipeline.h"
#include "TreeRunPlan.h"
#include "UpdatePlan.h"
#include "UserError.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

// What a sub-album's card tells of it: its cover and what it and the folders below it hold.
struct TAlbumTally {
  std::string Cover; // from the sub-album's folder, unencoded; empty: none yet
  int CoverWidth = 0, CoverHeight = 0;
  int Photos = 0, Videos = 0;
  std::string FirstDate, LastDate; // as the camera writes dates; empty: none

  void AddDate(const std::string &date) {
    if (date.empty()) return;
    if (FirstDate.empty() || date < FirstDate) FirstDate = date;
    if (LastDate.empty() || date > LastDate) LastDate = date;
  }
};

// A photo's date for its album's card: when it was taken, else its file's modification time.
std::string CardDate(const std::string &dateTaken, const std::string &sourcePath) {
  if (!dateTaken.empty()) return dateTaken;
  struct stat st;
  if (::stat(sourcePath.c_str(), &st) != 0) return std::string();
  std::tm local{};
  const std::time_t seconds = st.st_mtime;
  if (!::localtime_r(&seconds, &local)) return std::string();
  char text[32];
  std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
  return text;
}

// Everything one run holds while it walks the list.
struct TRun {
  const TFolderTree &Tree;
  const TTreeRunPlan &Plan;               // every folder of the tree one part; a folder alone is one
  const std::vector<TListEntry> &Entries; // every part's, named below the source folder
  const std::string &OutputFolder;
  TAlbumSettings Settings; // with SourceDirectory set to the run's source folder
  TRunHost &Host;
  TRunOutputs Outputs;
  TMakeOptions MakeOptions;
  std::vector<std::unique_ptr<TPageWriter>> Pages; // by part
  std::vector<bool> PageBegun;                     // by part
  std::vector<TAlbumTally> Tallies;                // by folder of the tree, once its part is made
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
  // A run over a folder tree keeps a list of its sub-albums beside the record, to drop the
  // pages of folders that are gone. A run of one folder neither reads nor writes it.
  bool TreeRun = false;
  TSubAlbumList EarlierSubAlbums;
  TSubAlbumList SubAlbums;              // this run's, with the dates its cards counted
  std::vector<std::string> MadeFolders; // parents first

  void RemoveMadeFolders() noexcept {
    for (auto it = MadeFolders.rbegin(); it != MadeFolders.rend(); ++it)
      ::rmdir(it->c_str()); // only an empty one goes
  }

  TRun(const TFolderTree &tree, const TTreeRunPlan &plan, const std::string &outputFolder,
       const TAlbumSettings &settings, TRunHost &host, bool update)
      : Tree(tree), Plan(plan), Entries(plan.Entries), OutputFolder(outputFolder),
        Settings(WithSource(settings, tree.SourceFolder)), Host(host), Outputs(plan.Outputs),
        MakeOptions(MakeOptionsFor(Settings)), MakeHtml(Settings.MakeHTML),
        Update(update, outputFolder, Settings) {
    for (const TAlbumPart &part : plan.Parts)
      Pages.push_back(MakePageWriter(part.Settings));
    PageBegun.assign(plan.Parts.size(), false);
    Tallies.resize(tree.Folders.size());
  }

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
    if (TreeRun) {
      for (size_t i = 1; i < Tree.Folders.size(); ++i)
        SubAlbums.Folders.push_back(Tree.Folders[i].OutputPath);
      if (!SubAlbums.Folders.empty() || !EarlierSubAlbums.Folders.empty())
        Staged.Write(SubAlbumListPath(), SubAlbumListText(SubAlbums));
    }
    if (MakeHtml)
      for (const std::unique_ptr<TPageWriter> &page : Pages)
        page->Place();
    Autorun.Place();
    for (const TStagedFiles::TFailure &failure : Staged.Place())
      Summary.StateSaveError = failure.Error != 0 ? failure.Error : EIO;
    Update.RemoveFormerImages();
    if (TreeRun) DropGoneSubAlbums(OutputFolder, EarlierSubAlbums.Folders, SubAlbums.Folders, Settings);
  }

  std::string SubAlbumListPath() const { return JoinPath(Outputs.ThumbFolder, SubAlbumListFileName); }

  // The name the status line gives the folder of a photo: its path below the source folder,
  // the source folder's own name for its own photos.
  std::string FolderLabel(const TAlbumPart &part) const {
    return ReadableName(part.Folder == 0 ? FileNameOf(Tree.SourceFolder)
                                         : Tree.Folders[size_t(part.Folder)].Path);
  }

  // The album's title as the breadcrumbs begin with it: the text of its markup, or the
  // source folder's name when there is none.
  std::string TopTitle() const {
    const std::string title = MarkupTitle(Settings.Title);
    return title.find_first_not_of(" \t\r\n") == std::string::npos
               ? HtmlText(FolderBaseName(Tree.SourceFolder))
               : title;
  }

  // The part's breadcrumbs, link up and sub-albums' cards, its sub-albums being made.
  TAlbumNavigation NavigationOf(const TAlbumPart &part) const {
    TAlbumNavigation navigation;
    const std::string page = FileNameOf(part.Outputs.Page);
    if (part.Folder != 0) {
      std::vector<int> chain;
      for (int at = part.Folder; at >= 0; at = Tree.Folders[size_t(at)].Parent)
        chain.insert(chain.begin(), at);
      for (size_t k = 0; k < chain.size(); ++k) {
        TAlbumCrumb &crumb = navigation.Crumbs.emplace_back();
        crumb.Title = chain[k] == 0 ? TopTitle() : HtmlText(ValidUtf8(Tree.Folders[size_t(chain[k])].Title));
        if (k + 1 == chain.size()) continue; // the page itself
        for (size_t up = k + 1; up < chain.size(); ++up)
          crumb.Href += "../";
        crumb.Href += page;
      }
      navigation.Up = "../" + page;
    }
    for (const int child : Tree.Folders[size_t(part.Folder)].Children) {
      const TAlbumTally &tally = Tallies[size_t(child)];
      const std::string name = FileNameOf(Tree.Folders[size_t(child)].OutputPath);
      TSubAlbumCard &card = navigation.Cards.emplace_back();
      card.Title = HtmlText(ValidUtf8(Tree.Folders[size_t(child)].Title));
      card.Page = name + "/" + page;
      if (!tally.Cover.empty()) card.Cover = name + "/" + tally.Cover;
      card.CoverWidth = tally.CoverWidth;
      card.CoverHeight = tally.CoverHeight;
      card.Photos = tally.Photos;
      card.Videos = tally.Videos;
      card.FirstDate = tally.FirstDate;
      card.LastDate = tally.LastDate;
    }
    return navigation;
  }

  void BeginPage(size_t index) {
    if (!MakeHtml || PageBegun[index]) return;
    PageBegun[index] = true;
    const TAlbumPart &part = Plan.Parts[index];
    if (Tree.HasSubAlbums()) Pages[index]->SetNavigation(NavigationOf(part));
    Pages[index]->Begin(part.Outputs.Page);
  }

  // The part's page is finished; what its card shows takes in the sub-albums below it. A
  // sub-album whose folder went away while it was made is named with the folders left out.
  void FinishPart(size_t index) {
    const TAlbumPart &part = Plan.Parts[index];
    BeginPage(index);
    if (MakeHtml) Pages[index]->Finish(part.Count);
    if (!Tree.HasSubAlbums()) return;
    const TTreeFolder &folder = Tree.Folders[size_t(part.Folder)];
    TAlbumTally &tally = Tallies[size_t(part.Folder)];
    for (const int child : folder.Children) {
      const TAlbumTally &below = Tallies[size_t(child)];
      tally.Photos += below.Photos;
      tally.Videos += below.Videos;
      tally.AddDate(below.FirstDate);
      tally.AddDate(below.LastDate);
      if (tally.Cover.empty() && !below.Cover.empty()) {
        tally.Cover = FileNameOf(Tree.Folders[size_t(child)].OutputPath) + "/" + below.Cover;
        tally.CoverWidth = below.CoverWidth;
        tally.CoverHeight = below.CoverHeight;
      }
    }
    struct stat st;
    if (part.Folder != 0 && ::stat(part.SourceFolder.c_str(), &st) != 0)
      Problems.LeftOutFolders.push_back(
          LeftOutFolderText({folder.Path, TLeftOutFolderReason::Vanished, errno}));
  }

  // The date a photo --update took as it was counted with on its card: as the last run
  // counted it, else as its header tells.
  std::string ReusedDate(const std::string &name, const TThumbEntry &entry) const {
    if (const auto earlier = EarlierSubAlbums.Dates.find(name); earlier != EarlierSubAlbums.Dates.end())
      return earlier->second;
    TImageHeader header;
    if (entry.Kind != TMediaKind::Video && ReadImageHeader(TImageInput::File(entry.SourcePath), header))
      return header.DateTaken;
    return std::string();
  }

  // A sub-album's photo with its cell counts on its card; the first is its cover.
  void TallyCell(const TAlbumPart &part, const TThumbEntry &entry, const std::string &name,
                 const std::string &dateTaken) {
    if (part.Folder == 0) return; // the top has no card
    TAlbumTally &tally = Tallies[size_t(part.Folder)];
    ++(entry.Kind == TMediaKind::Video ? tally.Videos : tally.Photos);
    if (tally.Cover.empty()) {
      tally.Cover = part.Settings.ThumbFolderName.empty()
                        ? entry.ImageName
                        : part.Settings.ThumbFolderName + "/" + entry.ImageName;
      tally.CoverWidth = entry.ThumbWidth;
      tally.CoverHeight = entry.ThumbHeight;
    }
    const std::string date = CardDate(dateTaken, entry.SourcePath);
    tally.AddDate(date);
    if (!date.empty()) SubAlbums.Dates[name] = date;
  }

  void HandleSelected(const std::string &fileName, int position) {
    const size_t partIndex = size_t(Plan.PartOfPosition[size_t(position - 1)]);
    const TAlbumPart &part = Plan.Parts[partIndex];
    // The page's cell names the file within its own folder.
    TThumbEntry entry =
        BeginEntry(fileName.substr(part.Prefix.size()), position, part.SourceFolder, Outputs.Item(position));
    if (position == part.First) BeginPage(partIndex);
    Host.SetProgressPosition(position);
    Host.SetStatusText(Tree.HasSubAlbums() ? ConvertingInTreeText(position, Count, FolderLabel(part))
                                           : ConvertingStatusText(position, Count, fileName));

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
      if (Tree.HasSubAlbums() && part.Folder != 0) {
        const std::string dateTaken = reuse ? ReusedDate(fileName, entry) : made.Result.DateTaken;
        TallyCell(part, entry, fileName, dateTaken);
      }
      if (MakeHtml) {
        // Counted within its own page.
        entry.Position = position - part.First + 1;
        WriteEntryCell(*Pages[partIndex], entry, part.Settings, reuse);
      }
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
    // Each folder's originals into its own copy folder, named there as in their folder.
    for (const TAlbumPart &part : Plan.Parts) {
      std::vector<TListEntry> own(list.begin() + std::ptrdiff_t(part.EntryBegin),
                                  list.begin() + std::ptrdiff_t(part.EntryEnd));
      for (TListEntry &entry : own) {
        entry.FileName.erase(0, part.Prefix.size());
        if (!entry.Motion.empty()) entry.Motion.erase(0, part.Prefix.size());
      }
      TRunCopyHandler copyHandler(Host, Staged, part.Outputs.CopyFolder);
      CopySourceImages(own, part.SourceFolder, part.Outputs.CopyFolder, copyHandler);
      ThrowIfStopped();
      if (!copyHandler.Refusal.empty()) throw EUserError(copyHandler.Refusal);
      Summary.CopiesMade += copyHandler.Made;
      Summary.CopiesKept += copyHandler.Kept;
      Summary.CopyFailures += copyHandler.Failures;
      if (Host.CopyCancelled()) break;
    }
    Summary.Copied = true;
  }

  void Walk() {
    if (MakeHtml && Settings.PageStyle == psGallery) Problems.UnusableColors = UnusableColorKeys(Settings);
    Problems.UnusableSettings = Settings.UnusableValues;
    for (const std::string &folder : Outputs.Folders()) {
      // A sub-album's folders this run makes go again when the run ends without its album.
      if (TreeRun && !IsFolder(folder)) MadeFolders.push_back(folder);
      EnsureOutputSubfolder(folder);
    }
    Host.SetProgressRange(1, Count);
    HasCell.assign(size_t(Count), false);
    Update.Decide(Outputs);
    if (TreeRun) EarlierSubAlbums = ReadSubAlbumList(SubAlbumListPath());
    if (Jobs > 1 && Update.ThumbsToMake() > 1) StartPipeline();
    // The folders' parts in turn, each sub-album before the page that shows its card.
    int position = 0;
    for (size_t p = 0; p < Plan.Parts.size(); ++p) {
      const TAlbumPart &part = Plan.Parts[p];
      for (size_t i = part.EntryBegin; i < part.EntryEnd; ++i) {
        if (Entries[i].Selected) HandleSelected(Entries[i].FileName, ++position);
        Host.ProcessPendingEvents();
        ThrowIfStopped();
      }
      if (p + 1 < Plan.Parts.size()) FinishPart(p);
    }
    Pipeline.reset(); // every thumbnail was taken: the workers have ended
    FinishPart(Plan.Parts.size() - 1);
    if (!Outputs.CopyFolder.empty()) CopyLinkedOriginals();
    // A skipped image leaves no autorun.inf: the CD would open an album with a gap.
    if (!Outputs.Autorun.empty() && Summary.SkipNotice == 0)
      StageAutorunFile(Autorun, OutputFolder, Settings.IndexName, Settings.IndexExt);
    // The last stop that leaves the earlier album; from here the new one goes in place whole,
    // with the record a later --update relies on.
    ThrowIfStopped();
    // A run that could make none of its items leaves the earlier album as it was: an empty
    // page in its place would lose it for nothing.
    if (Count == 0 || Summary.Made + Summary.Reused > 0) PlaceAlbum();
    Host.SetProgressPosition(0);
    if (Summary.SkipNotice != 0)
      Host.ShowClosingNotice(ClosingNoticeText(Summary.SkipNotice, Summary.Copied, TooSmallNames));
    if (!Problems.Empty()) Host.ShowRunProblems(RunProblemsText(Problems));
  }
};

} // namespace

namespace {

TRunSummary RunAlbum(const TFolderTree &tree, bool treeRun, const std::string &outputFolder,
                     const TAlbumSettings &settings, TRunHost &host, int jobs, bool update,
                     uint64_t decodeBudget, const std::vector<TLeftOutFile> &leftOut) {
  host.ShowThumbnailPage();
  const TTreeRunPlan plan = PlanTreeRun(tree, outputFolder, TRun::WithSource(settings, tree.SourceFolder));
  TRun run(tree, plan, outputFolder, settings, host, update);
  run.TreeRun = treeRun;
  for (const TLeftOutFile &file : leftOut)
    run.Problems.LeftOutFiles.push_back(LeftOutFileText(file));
  for (size_t i = 1; i < tree.Folders.size(); ++i)
    for (const TLeftOutFile &file : tree.Folders[i].LeftOut)
      run.Problems.LeftOutFiles.push_back(
          LeftOutFileText({tree.Folders[i].Path + "/" + file.Name, file.Reason}));
  for (const TLeftOutFolder &folder : tree.LeftOut)
    run.Problems.LeftOutFolders.push_back(LeftOutFolderText(folder));
  run.Count = CountSelected(run.Entries);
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
  if (const TImageFormat format = RunImageFormat(run.Settings); !CanEncodeImages(format))
    throw EUserError(ImageFormatUnavailableText(ImageFormatName(format)));
  RefuseNamesLeavingOutputFolder(run.Settings);
  TFolderLock lock; // held until the run returns or throws
  if (lock.TryLock(outputFolder) == TFolderLock::lsBusy) throw EUserError(OutputFolderBusyText(outputFolder));
  RefuseTargetsOnSources(run.Entries, tree.SourceFolder, run.Outputs);
  RefuseSharedOutputFolders(run.Outputs);
  for (const TAlbumPart &part : plan.Parts)
    RemoveRunLeftovers(part.OutputFolder, part.Outputs, part.Settings);
  run.Budget = std::make_unique<TDecodeBudget>(decodeBudget != 0 ? decodeBudget : DefaultDecodeBudget());
  // What a stop before the page is in place leaves: a page, or none.
  struct stat pageStat;
  const bool earlierPage = !run.Outputs.Page.empty() && ::lstat(run.Outputs.Page.c_str(), &pageStat) == 0;
  host.DisableControls();
  const auto endFailed = [&run, &host] {
    run.Pipeline.reset(); // stop the workers before anything else
    ReleaseKeptDecodeMemory(*run.Budget);
    for (const std::unique_ptr<TPageWriter> &page : run.Pages)
      page->CloseQuietly();
    run.Autorun.CloseQuietly();
    run.Staged.Discard(); // the earlier album stays as it was
    run.RemoveMadeFolders();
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

} // namespace

TRunSummary RunGeneration(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                          const std::string &outputFolder, const TAlbumSettings &settings, TRunHost &host,
                          int jobs, bool update, uint64_t decodeBudget,
                          const std::vector<TLeftOutFile> &leftOut) {
  return RunAlbum(FlatFolderTree(sourceDirectory, entries), false, outputFolder, settings, host, jobs, update,
                  decodeBudget, leftOut);
}

TRunSummary RunTreeGeneration(const TFolderTree &tree, const std::string &outputFolder,
                              const TAlbumSettings &settings, TRunHost &host, int jobs, bool update,
                              uint64_t decodeBudget, const std::vector<TLeftOutFile> &leftOut) {
  return RunAlbum(tree, true, outputFolder, settings, host, jobs, update, decodeBudget, leftOut);
}

} // namespace lorvane
