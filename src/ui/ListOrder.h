#pragma once
// A new order of the file list, as the row each place takes from the list before: moving a
// set of entries to one place. No widget; the orders by name and by date taken are the
// album's own (ItemOrder.h).
#include <vector>

namespace lorvane {

// The order after moving `rows` (any order, each once) before row `before` of the list as
// it was (count for the end); the moved entries keep their order among themselves.
std::vector<int> MovedOrder(int count, std::vector<int> rows, int before);

} // namespace lorvane
