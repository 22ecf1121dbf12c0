#include "TablePageWriter.h"

#include <algorithm>

#include "PageText.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// "×" of the picture size in CP932.
constexpr std::string_view kTimes = "\x81\x7E";
constexpr std::string_view kCharsetMeta =
    R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=Shift_JIS">)";

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
// ASCII. Empty text counts as ASCII.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// The value goes in as it is. Callers also pass "FONT COLOR" as the name, which gives the element
// and its attribute in one piece after the opening bracket they wrote.
std::string Quoted(std::string_view name, std::string_view value) {
  std::string out(name);
  out += "=\"";
  out += value;
  out += '"';
  return out;
}

} // namespace

TTablePageWriter::TTablePageWriter(const TAlbumSettings &settings) : FSettings(settings) {}

void TTablePageWriter::Put(std::string_view text) {
  // ASCII is the same in CP932; only the rest needs the codec. A settings text the user
  // left as it was goes onto the page with the bytes its file holds.
  if (IsAscii(text))
    FFile.Write(text);
  else if (const std::string *bytes = FileSpellingOf(FSettings, text))
    FFile.Write(*bytes);
  else
    FFile.Write(Utf8ToCp932(text));
}

void TTablePageWriter::PutName(std::string_view name) {
  // A name that is not UTF-8 is shown as its CP932 characters, each other byte as "?".
  if (IsValidUtf8(name))
    Put(name);
  else
    PutRaw(Cp932OrQuestionMarks(name));
}

void TTablePageWriter::PutLine(std::string_view text) {
  Put(text);
  PutRaw(kCrLf);
}

void TTablePageWriter::Open(const std::string &pagePath) {
  FFile.Create(pagePath);
  FFirstRowOpen = false;
}

void TTablePageWriter::WritePageHead() {
  const TAlbumSettings &s = FSettings;
  PutLine("<HTML>");
  PutLine("<HEAD>");
  // Browsers no longer assume Shift_JIS: without the declaration they read the page as
  // windows-1252 and garble every non-ASCII byte.
  PutLine(kCharsetMeta);
  Put("<TITLE>");
  Put(s.Title);
  PutLine("</TITLE>");
  PutLine("</HEAD>");

  Put("<BODY ");
  Put(Quoted("BGCOLOR", s.BackColor.Hex.empty() ? "#FFFFFF" : s.BackColor.Hex));
  Put(" ");
  Put(Quoted("TEXT", s.TextColor.Hex.empty() ? "#000000" : s.TextColor.Hex));
  if (s.BkImageOn && !s.BkImageName.empty()) {
    Put(" ");
    Put(Quoted("BACKGROUND", s.BkImageName));
  }
  PutLine(">");
  WriteBreadcrumbs();

  if (s.TitlePrefix.empty()) {
    Put("<CENTER><H1>");
    Put(s.Title);
    PutLine("</H1><HR></CENTER>");
  } else {
    Put(s.TitlePrefix);
    Put(s.Title);
    PutLine(s.TitleSuffix);
  }

  const std::string font = Quoted("FONT COLOR", s.CommentColor.Hex.empty() ? "#000000" : s.CommentColor.Hex);
  Put("<P ALIGN=\"CENTER\"><");
  Put(font);
  if (s.CommentPrefix.empty()) {
    Put(">");
    Put(s.Comment);
    PutLine("</P></FONT><BR>");
  } else {
    Put(" ");
    Put(s.CommentPrefix);
    Put(s.Comment);
    Put("</P></FONT>");
    Put(s.CommentSuffix);
    PutLine("<BR>");
  }
}

void TTablePageWriter::WriteTableOpen() {
  const TAlbumSettings &s = FSettings;
  if (!s.TableOn) {
    PutLine("<CENTER><TABLE>");
  } else {
    Put("<CENTER><TABLE BORDER=\"");
    Put(std::to_string(s.TableBorder));
    Put("\" CELLSPACING=\"0\" CELLPADDING=\"5\" ");
    Put(Quoted("BORDERCOLOR", s.TableColor.Hex));
    Put(" ");
    Put(Quoted("BGCOLOR", s.TableBkColor.Hex));
    if (s.BkTableOn) {
      Put(" ");
      Put(Quoted("BACKGROUND", s.BkImageName));
    }
    PutLine(">");
  }
  FFirstRowOpen = true;
}

std::string TTablePageWriter::LinkTarget(const TThumbEntry &entry) const {
  const TAlbumSettings &s = FSettings;
  // A video plays from its web version, which every browser plays, on a page for viewing here
  // too: its source may be in a container or codec the browser does not play.
  if (entry.Kind == TMediaKind::Video && entry.HasWebVersion())
    return FolderUrlText(s.OriginalFolderName, entry.LinkName);
  if (s.PageKind == pkLocal) return FileUrl(s.SourceDirectory, entry.FileName);
  if (s.CopyOriginals) return FolderUrlText(s.OriginalFolderName, entry.LinkName);
  return UrlPathText(entry.FileName);
}

void TTablePageWriter::WriteThumbCell(const TThumbEntry &entry) {
  const TAlbumSettings &s = FSettings;
  const int c = Columns();
  // Position is 1-based: with 4 columns, position 6 gives (6 - 1) % 4 = 1, the second cell of its
  // row. Columns() is at least 1, so the division is defined.
  const int column = (entry.Position - 1) % c;

  if (column == 0) Put("<TR>");
  Put("<TD ALIGN=\"CENTER\" VALIGN=\"BOTTOM\">");

  Put("<A ");
  Put(Quoted("HREF", LinkTarget(entry)));
  if (s.LinkNewWindow) Put(" TARGET=\"_blank\"");
  Put(">");

  Put("<IMG ");
  Put(Quoted("SRC", FolderUrlText(s.ThumbFolderName, entry.ImageName)));
  Put(" ALT=\"[");
  PutName(AltText(entry.FileName));
  Put("]\" ");
  Put(Quoted("WIDTH", std::to_string(entry.ThumbWidth)));
  Put(" ");
  Put(Quoted("HEIGHT", std::to_string(entry.ThumbHeight)));
  Put(" ");
  // An explicit 0 is needed because browsers may draw a border around a linked image by default.
  Put(Quoted("BORDER", s.ImageBorderOn ? std::to_string(s.ImageBorder) : "0"));
  Put(">");
  Put("</A>");

  Put("<");
  Put(Quoted("FONT COLOR", s.InfoColor.Hex));
  // As with the comment, a prefix continues the open font tag and must close it. InfoSuffix is
  // written in either case.
  if (s.InfoPrefix.empty()) {
    Put(">");
  } else {
    Put(" ");
    Put(s.InfoPrefix);
  }
  if (s.ShowName) {
    Put("<BR>");
    PutName(NameLineText(entry.FileName));
  }
  if (s.ShowPictureSize) {
    Put("<BR>");
    Put(std::to_string(entry.ImageWidth));
    // Already CP932 bytes, so it must bypass Put, which takes its text as UTF-8 and would convert
    // it again.
    PutRaw(kTimes);
    Put(std::to_string(entry.ImageHeight));
  }
  if (s.ShowFileSize) {
    Put("<BR>");
    Put(FileSizeText(entry.FileSize, s.SizeInKB));
  }
  Put(s.InfoSuffix);
  Put("</TD></FONT>");

  if (column == c - 1) {
    PutLine("</TR>");
    FFirstRowOpen = false;
  }
}

// With 4 columns, 10 selected entries leave r = 2, and two blank cells fill the row. With 3
// selected the table never got past its first row, which is closed without filling, since no
// longer row stands above it. A count that divides evenly needs nothing here.
void TTablePageWriter::FinishLastRow(int selectedCount) {
  const int c = Columns();
  const int r = selectedCount % c;
  if (r == 0) return;
  if (FFirstRowOpen)
    Put("</TR>");
  else
    WriteRowFill(c - r);
}

void TTablePageWriter::WriteRowFill(int emptyCells) {
  for (int i = 0; i < emptyCells; ++i)
    Put("<TD>&nbsp;</TD>");
  PutLine("</TR>");
}

void TTablePageWriter::WriteTableClose() { PutLine("</TABLE></CENTER>"); }

void TTablePageWriter::WritePageFoot() {
  const TAlbumSettings &s = FSettings;
  if (!s.MaintainerName.empty()) {
    Put("<P><HR><CENTER><P>");
    Put("<");
    Put(Quoted("FONT COLOR", s.PersonColor.Hex));
    // The same rule as for the comment and info prefixes; MaintainerSuffix is written only
    // together with a prefix.
    if (s.MaintainerPrefix.empty()) {
      Put(">");
      Put(s.MaintainerName);
      Put("</FONT>");
    } else {
      Put(" ");
      Put(s.MaintainerPrefix);
      Put(s.MaintainerName);
      Put("</FONT>");
      Put(s.MaintainerSuffix);
    }
    PutLine("</P></CENTER></P>");
  } else {
    PutLine("<P><HR></P>");
  }
  PutLine("</BODY>");
  PutLine("</HTML>");
}

void TTablePageWriter::Close() { FFile.Close(); }

void TTablePageWriter::Begin(const std::string &pagePath) {
  Open(pagePath);
  WritePageHead();
  WriteSubAlbumTable();
  WriteTableOpen();
}

void TTablePageWriter::Finish(int selectedCount) {
  FinishLastRow(selectedCount);
  WriteTableClose();
  WritePageFoot();
  // The page is closed but not yet put in place; that is left to the separate Place call.
  FFile.CloseUnplaced();
}

} // namespace lorvane
