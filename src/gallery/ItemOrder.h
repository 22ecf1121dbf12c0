#pragma once
// The order of an album's items: by name as the folder is listed, or by when each was taken,
// as the real moment, so that the photos of two phones set to different time zones
// interleave. What an item sorts by comes from the header its source reads anyway.
#include <cstdint>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"

namespace lorvane {

// When an item was taken, as its header says, and its file's time.
struct TSortDate {
  // The local time where it was taken, as EXIF writes it ("2024:05:01 13:45:10"); empty
  // when the item does not say or says nonsense.
  std::string DateTaken;
  // That time's offset from UTC ("+09:00"); empty: taken in this machine's time zone.
  std::string Offset;
  // The file's modification time, seconds since 1970 in UTC: the moment of an item
  // without a date.
  int64_t FileTime = 0;
};

struct TOrderItem {
  std::string Name;
  TSortDate Date;
};

// The moment an item sorts at, in seconds since 1970 in UTC: the date taken at its offset,
// or in this machine's time zone without one; the file time when there is no date.
int64_t SortMoment(const TSortDate &date);

// Of these, the date of the earliest moment (the first of several); an empty date with a
// file time of 0 for none. A folder of items sorts among others by it.
TSortDate EarliestDate(const std::vector<TSortDate> &dates);

// The order that sorts the names as a folder is listed: place i takes names[order[i]].
std::vector<int> NameOrder(const std::vector<std::string> &names);
// The order by the moment each item was taken, earliest first; items of the same moment
// by name.
std::vector<int> DateTakenOrder(const std::vector<TOrderItem> &items);
std::vector<int> ItemOrderOf(const std::vector<TOrderItem> &items, TItemOrder order);

// What the picture or clip at path sorts by, from its header (never the whole file) and its
// file's time. A file that cannot be read gives an empty date and a file time of 0.
TSortDate ReadSortDate(const std::string &path);

// Puts the entries of the folder in the order: under ioDate each item's header is read.
void OrderEntries(std::vector<TListEntry> &entries, const std::string &folder, TItemOrder order);

} // namespace lorvane
