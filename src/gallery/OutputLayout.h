#pragma once
// Where a run puts what it makes, and the operations on that layout.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FileCopy.h"
#include "ListEntry.h"

namespace lorvane {

class TOutputFile;

// The last component of the source folder without its last dot and what follows:
// "/photos/2004.05.Trip" -> "2004.05", "/photos/Trip" -> "Trip", "/" -> "".
std::string FolderBaseName(const std::string &sourceDirectory);
// What the four folder-name options derive when the source folder changes.
void ApplyFolderNameOptions(TAlbumSettings &settings, const std::string &sourceDirectory);

// folder + "/" + name, without doubling a trailing "/".
std::string JoinPath(const std::string &folder, const std::string &name);
// The last part of a path ("a.mp4" of "/out/picture/a.mp4").
std::string FileNameOf(const std::string &path);
std::string PagePath(const std::string &outputFolder, const TAlbumSettings &settings);
std::string ThumbFolderPath(const std::string &outputFolder, const TAlbumSettings &settings);
std::string OriginalFolderPath(const std::string &outputFolder, const TAlbumSettings &settings);
std::string AutorunPath(const std::string &outputFolder);

// The refusal of a name for the page or a subfolder of the output folder that would lead
// elsewhere: one with a "/" in it, or "." or "..". Empty for a name that stays inside.
std::string NameLeavesOutputFolderText(const std::string &name);
// Throws EUserError with the refusal of the first name the run would use that leads out
// of the output folder: the page's file name, the thumbnail folder, the copy folder.
void RefuseNamesLeavingOutputFolder(const TAlbumSettings &settings);

// True when a run makes and fills the original-copy folder: a page for the web or the
// CD-ROM with CopyOriginals on.
bool CopiesOriginals(const TAlbumSettings &settings);
// True when a run makes the full-size JPEG of a still browsers do not show (HEIC), which the
// page links as its original: beside the copy when it copies originals, and in the copies'
// folder, made for them alone, for a gallery page viewed here (which links the sources
// themselves, but a browser cannot show that one).
bool MakesFullSizeJpegs(const TAlbumSettings &settings);

// Makes the folder (one level) unless a folder is there; throws EUserError
// "フォルダ <path> を作成できません (<why>)" when that fails, also when a file of that name
// is in the way.
void EnsureOutputSubfolder(const std::string &path);

// The selected entries, in list order, resolved against the source folder, copied into the
// original-copy folder. Asks through the handler before replacing a file; reports failures
// to it. Nothing of the outcome comes back.
void CopySourceImages(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                      const std::string &originalFolder, TCopyHandler &handler);

// "<output>/autorun.inf": "[autorun]" CRLF "open=rundll32.exe url.dll,FileProtocolHandler "
// IndexName "." IndexExt CRLF, in CP932, replacing any file. Throws EUserError
// "ファイル <path> を作成できません (<why>)" when it cannot be created, "<path> に書き込めません
// (<why>)" when a write fails.
void WriteAutorunFile(const std::string &outputFolder, const std::string &indexName,
                      const std::string &indexExt);
// As WriteAutorunFile, the file left under its temporary name in `file` for the run to put in
// place (TOutputFile::Place) with its page.
void StageAutorunFile(TOutputFile &file, const std::string &outputFolder, const std::string &indexName,
                      const std::string &indexExt);

} // namespace lorvane
