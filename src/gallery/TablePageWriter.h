#pragma once
// The table page: the HTML index page of one run, written piece by piece as CP932 bytes. The
// user's texts (title, comment, maintainer, markup, names) go in unescaped: they may hold HTML
// on purpose.
#include <string>
#include <string_view>

#include "AlbumSettings.h"
#include "OutputFile.h"
#include "PageWriter.h"
#include "ThumbEntry.h"

namespace lorvane {

class TTablePageWriter final : public TPageWriter {
public:
  // The settings are copied: the page reads them as they were when the run began.
  // SourceDirectory serves the local target's links.
  explicit TTablePageWriter(const TAlbumSettings &settings);

  // Every operation that writes throws EUserError with the I/O error text on failure.
  void Open(const std::string &pagePath); // the page replaces pagePath when Close succeeds
  void WritePageHead();                   // lines 1 to 8
  void WriteTableOpen();                  // sets FirstRowOpen
  void WriteThumbCell(const TThumbEntry &entry);
  void FinishLastRow(int selectedCount);
  void WriteRowFill(int emptyCells);
  void WriteTableClose();
  void WritePageFoot();
  void Close();
  // Closes on a failing run, discarding what was written (an earlier page stays), never throwing.
  void CloseQuietly() noexcept override { FFile.CloseQuietly(); }

  // The run's steps: head and table start; a cell; the last row, table end, foot and close.
  void Begin(const std::string &pagePath) override;
  void WriteEntry(const TThumbEntry &entry) override { WriteThumbCell(entry); }
  void Finish(int selectedCount) override;
  void Place() override { FFile.Place(); }

  bool IsOpen() const { return FFile.IsOpen(); }
  bool FirstRowOpen() const { return FFirstRowOpen; }

private:
  int Columns() const { return FSettings.Columns > 0 ? FSettings.Columns : 1; }
  // A piece of UTF-8 text, written as CP932.
  void Put(std::string_view text);
  void PutLine(std::string_view text);
  // A file name: UTF-8 as text, other bytes as CP932 where they can be.
  void PutName(std::string_view name);
  void PutRaw(std::string_view bytes) { FFile.Write(bytes); }
  // With sub-albums (TablePageNavigation.cpp): the breadcrumbs and the link up, after the
  // body's start; the sub-albums' covers as a table of their own before the photos'.
  void WriteBreadcrumbs();
  void WriteSubAlbumTable();
  // What the cell's thumbnail links: the source, its copy or the web version beside it.
  std::string LinkTarget(const TThumbEntry &entry) const;

  TAlbumSettings FSettings;
  TOutputFile FFile;
  bool FFirstRowOpen = false;
};

} // namespace lorvane
