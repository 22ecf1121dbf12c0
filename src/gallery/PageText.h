#pragma once
// The small text pieces of the page that are computed rather than copied.
#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane {

// Decimal digits grouped by three with ",": 2345678 -> "2,345,678".
std::string GroupThousands(int64_t value);
// "2,290 KB" (whole KiB, the fraction dropped) or "2,345,678 Bytes".
std::string FileSizeText(int64_t bytes, bool inKB);

// A name as it goes into HREF or SRC: "%", "#", "?", '"', "&", ":", backslash and control
// characters are percent-encoded, since each would otherwise end the address, change it or
// lead it out of its folder, and so is a blank that begins the name (browsers drop blanks at
// the start of an address). Everything else, other blanks too, stays. A name that is not UTF-8 has
// every byte from 0x80 up (and the second byte of each CP932 double-byte character)
// percent-encoded as well: "%8E%CA%90%5E.jpg".
std::string UrlPathText(std::string_view name);
// A file in a subfolder of the page's folder: "folder/name", or the name alone when the
// folder name is empty (the run then puts the files beside the page).
std::string FolderUrlText(std::string_view folder, std::string_view name);
// A name as it goes into ALT: '"' becomes "&quot;", so the attribute is not cut short.
// An "&" that a browser would read as the start of a character reference becomes "&amp;"
// ("a&amp;b.jpg" shows as itself, not as "a&b.jpg"); any other "&" keeps its byte.
std::string AltText(std::string_view name);
// A name as it goes into the text of a cell: "<" becomes "&lt;", so a name cannot open a tag
// (a file may be named "<img src=x onerror=...>.jpg"), and "&" as in AltText.
std::string NameLineText(std::string_view name);
// The address of a file in a local folder: "file://" + the absolute folder + "/" + name.
std::string FileUrl(std::string_view folder, std::string_view fileName);

} // namespace lorvane
