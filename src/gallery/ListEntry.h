#pragma once
#include <string>

namespace lorvane {

// One entry of the file list, in list order: a bare file name in the source folder.
struct TListEntry {
  std::string FileName;
  bool Selected = false;
  // A still's Live Photo movie beside it (a bare name), made its motion; empty for none.
  std::string Motion;
};

} // namespace lorvane
