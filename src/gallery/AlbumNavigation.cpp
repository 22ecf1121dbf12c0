#include "AlbumNavigation.h"

#include <cstdio>

namespace lorvane {

namespace {

// The day of a date as the camera writes it ("2026:04:12 10:00:00"); false for another form.
bool DayOf(std::string_view date, int &year, int &month, int &day) {
  if (date.size() < 10 || date[4] != ':' || date[7] != ':') return false;
  const auto digits = [&date](size_t from, size_t count, int &value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (date[i] < '0' || date[i] > '9') return false;
      value = value * 10 + (date[i] - '0');
    }
    return true;
  };
  return digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day) && year > 0 && month >= 1 &&
         month <= 12 && day >= 1 && day <= 31;
}

constexpr const char *kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// U+2013 EN DASH between blanks.
constexpr const char *kDash = " \xE2\x80\x93 ";

std::string EnglishDay(int day, int month, int year, bool withYear) {
  std::string text = std::to_string(day) + " " + kMonths[month - 1];
  return withYear ? text + " " + std::to_string(year) : text;
}

std::string JapaneseDay(int day, int month, int year, bool withYear) {
  std::string text = withYear ? std::to_string(year) + "\xE5\xB9\xB4" : std::string();         // 年
  return text + std::to_string(month) + "\xE6\x9C\x88" + std::to_string(day) + "\xE6\x97\xA5"; // 月, 日
}

} // namespace

const TAlbumWords &AlbumWords(TLanguage language) {
  static const TAlbumWords english{"\xE2\x86\x91 Up", "Albums", "Sub-albums"};
  // "↑ 上へ", "アルバムの階層", "サブアルバム"
  static const TAlbumWords japanese{
      "\xE2\x86\x91 \xE4\xB8\x8A\xE3\x81\xB8",
      "\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x90\xE3\x83\xA0\xE3\x81\xAE\xE9\x9A\x8E"
      "\xE5\xB1\xA4",
      "\xE3\x82\xB5\xE3\x83\x96\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x90\xE3\x83\xA0"};
  return language == lgJapanese ? japanese : english;
}

std::string AlbumCountText(int photos, int videos, TLanguage language) {
  std::string text;
  if (language == lgJapanese) {
    // "写真 12 枚", "動画 2 本", joined by "、".
    if (photos > 0) text = "\xE5\x86\x99\xE7\x9C\x9F " + std::to_string(photos) + " \xE6\x9E\x9A";
    if (videos > 0)
      text += (text.empty() ? "" : "\xE3\x80\x81") + std::string("\xE5\x8B\x95\xE7\x94\xBB ") +
              std::to_string(videos) + " \xE6\x9C\xAC";
    return text;
  }
  if (photos > 0) text = std::to_string(photos) + (photos == 1 ? " photo" : " photos");
  if (videos > 0)
    text += (text.empty() ? "" : ", ") + std::to_string(videos) + (videos == 1 ? " video" : " videos");
  return text;
}

std::string AlbumDateRangeText(std::string_view first, std::string_view last, TLanguage language) {
  int y1, m1, d1, y2, m2, d2;
  if (!DayOf(first, y1, m1, d1) || !DayOf(last, y2, m2, d2)) return std::string();
  const auto day = language == lgJapanese ? JapaneseDay : EnglishDay;
  if (y1 == y2 && m1 == m2 && d1 == d2) return day(d1, m1, y1, true);
  if (language == lgJapanese) return day(d1, m1, y1, true) + kDash + day(d2, m2, y2, y1 != y2);
  return day(d1, m1, y1, y1 != y2) + kDash + day(d2, m2, y2, true);
}

std::string EncodedPath(std::string_view path, std::string (*encode)(std::string_view)) {
  std::string out;
  for (size_t from = 0; from <= path.size();) {
    size_t to = path.find('/', from);
    if (to == std::string_view::npos) to = path.size();
    const std::string_view part = path.substr(from, to - from);
    if (from != 0) out += '/';
    out += part == ".." ? std::string("..") : encode(part);
    from = to + 1;
  }
  return out;
}

} // namespace lorvane
