#include "ListOrder.h"

#include <algorithm>
#include <numeric>

#include "ClipHeader.h"
#include "ClipNames.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"

namespace lorvane {

std::vector<int> MovedOrder(int count, std::vector<int> rows, int before) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<bool> moving(size_t(std::max(count, 0)), false);
  for (int r : rows)
    if (r >= 0 && r < count) moving[size_t(r)] = true;
  std::vector<int> order;
  order.reserve(moving.size());
  for (int i = 0; i < std::min(before, count); ++i)
    if (!moving[size_t(i)]) order.push_back(i);
  for (int r : rows)
    if (r >= 0 && r < count) order.push_back(r);
  for (int i = std::max(before, 0); i < count; ++i)
    if (!moving[size_t(i)]) order.push_back(i);
  return order;
}

std::vector<int> NameOrder(const std::vector<std::string> &names) {
  std::vector<int> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return ImageNameLess(names[size_t(a)], names[size_t(b)]); });
  return order;
}

std::vector<int> DateOrder(const std::vector<std::string> &names, const std::vector<std::string> &dates) {
  std::vector<int> order = NameOrder(names);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const std::string &da = dates[size_t(a)], &db = dates[size_t(b)];
    if (da.empty() || db.empty()) return !da.empty() && db.empty();
    return da < db;
  });
  return order;
}

std::string ItemDateTaken(const std::string &path) {
  if (IsClipName(path)) {
    TClipHeader clip;
    TReadRefusal why;
    return ReadClipHeader(TClipInput::File(path), clip, why) ? clip.DateTaken : std::string();
  }
  TImageHeader header;
  return ReadImageHeader(TImageInput::File(path), header) ? header.DateTaken : std::string();
}

} // namespace lorvane
