#include "ItemOrder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <sys/stat.h>

#include "ClipHeader.h"
#include "ClipNames.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"

namespace lorvane {

namespace {

// "YYYY:MM:DD HH:MM:SS" and nothing else; cameras without a clock write zeros, which is no date.
bool ReadExifTime(const std::string &text, std::tm &time) {
  int year, month, day, hour, minute, second, used = 0;
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &used) != 6 ||
      used != 19)
    return false;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return false;
  time = {};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  time.tm_isdst = -1; // as the zone's rules say for that day
  return true;
}

// Seconds east of UTC of "+HH:MM".
bool ReadOffset(const std::string &text, int64_t &seconds) {
  int hours, minutes, used = 0;
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') ||
      std::sscanf(text.c_str() + 1, "%2d:%2d%n", &hours, &minutes, &used) != 2 || used != 5 || hours > 14 ||
      minutes > 59)
    return false;
  seconds = (int64_t(hours) * 3600 + minutes * 60) * (text[0] == '-' ? -1 : 1);
  return true;
}

} // namespace

int64_t SortMoment(const TSortDate &date) {
  std::tm time;
  if (!ReadExifTime(date.DateTaken, time)) return date.FileTime;
  int64_t offset = 0;
  if (ReadOffset(date.Offset, offset)) return int64_t(timegm(&time)) - offset;
  const time_t local = mktime(&time);
  return local == time_t(-1) ? date.FileTime : int64_t(local);
}

TSortDate EarliestDate(const std::vector<TSortDate> &dates) {
  const TSortDate *earliest = nullptr;
  int64_t moment = 0;
  for (const TSortDate &date : dates)
    if (const int64_t m = SortMoment(date); !earliest || m < moment) {
      earliest = &date;
      moment = m;
    }
  return earliest ? *earliest : TSortDate();
}

std::vector<int> NameOrder(const std::vector<std::string> &names) {
  std::vector<int> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return ImageNameLess(names[size_t(a)], names[size_t(b)]); });
  return order;
}

std::vector<int> DateTakenOrder(const std::vector<TOrderItem> &items) {
  std::vector<std::string> names;
  std::vector<int64_t> moments;
  names.reserve(items.size());
  moments.reserve(items.size());
  for (const TOrderItem &item : items) {
    names.push_back(item.Name);
    moments.push_back(SortMoment(item.Date));
  }
  std::vector<int> order = NameOrder(names);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return moments[size_t(a)] < moments[size_t(b)]; });
  return order;
}

std::vector<int> ItemOrderOf(const std::vector<TOrderItem> &items, TItemOrder order) {
  if (order == ioDate) return DateTakenOrder(items);
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const TOrderItem &item : items)
    names.push_back(item.Name);
  return NameOrder(names);
}

TSortDate ReadSortDate(const std::string &path) {
  TSortDate date;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) date.FileTime = int64_t(st.st_mtim.tv_sec);
  if (IsClipName(path)) {
    TClipHeader clip;
    TReadRefusal why;
    if (ReadClipHeader(TClipInput::File(path), clip, why)) {
      date.DateTaken = clip.DateTaken;
      date.Offset = clip.DateOffset;
    }
    return date;
  }
  TImageHeader header;
  if (ReadImageHeader(TImageInput::File(path), header)) {
    date.DateTaken = header.DateTaken;
    date.Offset = header.DateOffset;
  }
  return date;
}

void OrderEntries(std::vector<TListEntry> &entries, const std::string &folder, TItemOrder order) {
  std::vector<TOrderItem> items(entries.size());
  const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
  for (size_t i = 0; i < entries.size(); ++i) {
    items[i].Name = entries[i].FileName;
    if (order == ioDate) items[i].Date = ReadSortDate(prefix + entries[i].FileName);
  }
  std::vector<TListEntry> ordered;
  ordered.reserve(entries.size());
  for (const int from : ItemOrderOf(items, order))
    ordered.push_back(std::move(entries[size_t(from)]));
  entries = std::move(ordered);
}

} // namespace lorvane
