#pragma once
// New orders of the file list, as the row each place takes from the list before: moving a
// set of entries to one place, sorting by name and by the date taken. No widget.
#include <string>
#include <vector>

namespace lorvane {

// The order after moving `rows` (any order, each once) before row `before` of the list as
// it was (count for the end); the moved entries keep their order among themselves.
std::vector<int> MovedOrder(int count, std::vector<int> rows, int before);

// The order that sorts the names as a folder is listed.
std::vector<int> NameOrder(const std::vector<std::string> &names);

// The order by the date taken ("2024:05:01 13:45:10", as EXIF writes it), earliest first;
// the same date, and entries without one (after all others), by name.
std::vector<int> DateOrder(const std::vector<std::string> &names, const std::vector<std::string> &dates);

// When a picture or a clip was taken, from its header; "" when it does not say or
// cannot be read.
std::string ItemDateTaken(const std::string &path);

} // namespace lorvane
