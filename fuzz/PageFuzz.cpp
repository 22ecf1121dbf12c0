// The page writer with random names, texts and switches: the page is whole (head, table,
// foot), and every cell's HREF and SRC lead to the file the run puts in the output folder
// (or, for the local target, to the source file), never anywhere else.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "TablePageWriter.h"
#include "TextCodec.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

// A file or folder name as a folder listing gives it: one component, no NUL.
std::string Component(FuzzedDataProvider &input, size_t maxLength) {
  std::string name = input.ConsumeRandomLengthString(maxLength);
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }),
             name.end());
  return name;
}

// A folder the run makes inside the output folder: a name other than "." and "..".
std::string FolderName(FuzzedDataProvider &input) {
  std::string name = Component(input, 12);
  return name == "." || name == ".." ? name + "_" : name;
}

// A user text. "<" is kept out so that no text can pose as a cell's link.
std::string Text(FuzzedDataProvider &input) {
  std::string text = input.ConsumeRandomLengthString(40);
  std::replace(text.begin(), text.end(), '<', '(');
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a browser makes of a link on this CP932 page before resolving it: the bytes read
// as CP932, character references decoded, tabs and line breaks dropped; then the path's
// %XX decoded. Sets `leaves` when the link could lead anywhere but where its text says:
// a scheme, a "\" (read as "/"), a leading "/" (unless `absolute`), blank or control,
// a "." or ".." segment, or an "&" the encoder did not write (a reference hidden in a name
// could become "/" or ":").
std::string ResolvedPath(const std::string &attribute, bool absolute, bool &leaves) {
  std::string value;
  for (char c : DecodeCharRefs(Cp932ToUtf8(attribute)))
    if (c != '\t' && c != '\n' && c != '\r') value += c;
  leaves = value.find('&') != std::string::npos || value.find('\\') != std::string::npos;
  const size_t colon = value.find(':');
  const size_t slash = value.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) leaves = true;
  if (value.empty() || static_cast<unsigned char>(value[0]) <= 0x20 || (value[0] == '/') != absolute)
    leaves = true;
  std::string path;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 &&
        HexValue(value[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
      i += 2;
    } else {
      path += value[i];
    }
  }
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") leaves = true;
    start = end + 1;
  }
  return path;
}

// The values of every NAME="..." attribute from the first table on.
std::vector<std::string> Attributes(const std::string &page, const std::string &name, size_t from) {
  std::vector<std::string> values;
  const std::string open = name + "=\"";
  for (size_t at = page.find(open, from); at != std::string::npos; at = page.find(open, at + 1)) {
    size_t begin = at + open.size();
    size_t end = page.find('"', begin);
    Check(end != std::string::npos, "an attribute is closed");
    values.push_back(page.substr(begin, end - begin));
  }
  return values;
}

bool EndsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A name the page carries exactly: well-formed UTF-8, no byte held for the settings file,
// no text that reads as a character reference.
bool CarriedExactly(const std::string &name) {
  return DecodeCharRefs(Cp932ToUtf8(Utf8ToCp932(name))) == name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  TAlbumSettings s;
  s.PageKind = static_cast<TPageKind>(input.ConsumeIntegralInRange(0, 2));
  s.CopyOriginals = input.ConsumeBool();
  s.LinkNewWindow = input.ConsumeBool();
  s.TableOn = input.ConsumeBool();
  s.TableBorder = input.ConsumeIntegralInRange(1, 5);
  s.ImageBorderOn = input.ConsumeBool();
  s.ImageBorder = input.ConsumeIntegralInRange(1, 5);
  s.ShowName = input.ConsumeBool();
  s.ShowFileSize = input.ConsumeBool();
  s.ShowPictureSize = input.ConsumeBool();
  s.SizeInKB = input.ConsumeBool();
  s.BkImageOn = input.ConsumeBool();
  s.BkTableOn = input.ConsumeBool();
  s.Columns = input.ConsumeIntegralInRange(1, 10);
  s.Rows = input.ConsumeIntegralInRange(1, 99);
  s.SourceDirectory = "/photos/" + FolderName(input);
  s.ThumbFolderName = FolderName(input);
  s.OriginalFolderName = FolderName(input);
  s.BkImageName = Text(input);
  s.Title = Text(input);
  s.Comment = Text(input);
  s.MaintainerName = Text(input);
  for (std::string *markup : {&s.TitlePrefix, &s.TitleSuffix, &s.CommentPrefix, &s.CommentSuffix,
                              &s.InfoPrefix, &s.InfoSuffix, &s.MaintainerPrefix, &s.MaintainerSuffix})
    if (input.ConsumeBool()) *markup = Text(input);

  std::vector<TThumbEntry> entries;
  const int count = input.ConsumeIntegralInRange(0, 24);
  for (int i = 0; i < count; ++i) {
    TThumbEntry e;
    e.FileName = Component(input, 24) + ".jpg";
    e.ImageName = e.LinkName = e.FileName;
    e.Position = i + 1;
    e.ImageWidth = input.ConsumeIntegralInRange(1, 20000);
    e.ImageHeight = input.ConsumeIntegralInRange(1, 20000);
    e.ThumbWidth = input.ConsumeIntegralInRange(1, 200);
    e.ThumbHeight = input.ConsumeIntegralInRange(1, 200);
    e.FileSize = input.ConsumeIntegral<int64_t>();
    entries.push_back(e);
  }

  const std::string pagePath = fuzz::ScratchFolder() + "/page.htm";
  TTablePageWriter writer(s);
  writer.Open(pagePath);
  writer.WritePageHead();
  writer.WriteTableOpen();
  for (const TThumbEntry &e : entries)
    writer.WriteThumbCell(e);
  writer.FinishLastRow(count);
  writer.WriteTableClose();
  writer.WritePageFoot();
  writer.Close();
  const std::string page = fuzz::ReadFileBytes(pagePath);

  Check(page.rfind("<HTML>\r\n<HEAD>\r\n", 0) == 0, "the page begins with its head");
  Check(EndsWith(page, "</BODY>\r\n</HTML>\r\n"), "the page ends with its foot");
  const size_t table = page.find("<CENTER><TABLE");
  const size_t tableEnd = page.rfind("</TABLE></CENTER>\r\n");
  Check(table != std::string::npos && tableEnd != std::string::npos && table < tableEnd,
        "the table is whole");

  const std::vector<std::string> hrefs = Attributes(page, "<A HREF", table);
  const std::vector<std::string> srcs = Attributes(page, "<IMG SRC", table);
  Check(hrefs.size() == entries.size() && srcs.size() == entries.size(), "one link and one picture per cell");
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string &name = entries[i].FileName;
    bool leaves = false;
    const std::string src = ResolvedPath(srcs[i], false, leaves);
    Check(!leaves, "SRC stays in the output folder");
    const std::string thumbPrefix = s.ThumbFolderName.empty() ? "" : s.ThumbFolderName + "/";
    if (CarriedExactly(name) && CarriedExactly(s.ThumbFolderName))
      Check(src == thumbPrefix + name, "SRC leads to the thumbnail");

    const bool local = s.PageKind == pkLocal;
    const std::string scheme = "file://";
    if (local) Check(hrefs[i].rfind(scheme + "/photos/", 0) == 0, "the local link names the source folder");
    const std::string href = ResolvedPath(local ? hrefs[i].substr(scheme.size()) : hrefs[i], local, leaves);
    Check(!leaves, "HREF stays in its folder");
    std::string expected = name;
    if (local)
      expected = s.SourceDirectory + (s.SourceDirectory.back() == '/' ? "" : "/") + name;
    else if (s.CopyOriginals && !s.OriginalFolderName.empty())
      expected = s.OriginalFolderName + "/" + name;
    if (CarriedExactly(expected)) Check(href == expected, "HREF leads to the picture");
  }
  return 0;
}
