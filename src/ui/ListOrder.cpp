#include "ListOrder.h"

#include <algorithm>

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

} // namespace lorvane
