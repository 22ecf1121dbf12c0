#pragma once
// The settings file's encoding, decided once per read of the whole file: a file that starts
// with the UTF-8 byte-order mark, or whose bytes are all well-formed UTF-8 with at least one
// above 0x7F and are not half-width kana pairs (below), is UTF-8 (as text editors here write
// it); every other file is CP932. An
// ASCII-only file reads the same either way and is written as CP932, as a new file is.
// Japanese CP932 text of any realistic length is not well-formed UTF-8: the lead bytes
// 0x81-0x9F (kana, most kanji) cannot start a UTF-8 character, a second byte from
// 0x40-0x7E cannot follow a UTF-8 lead byte, and half-width kana from 0xA1-0xBF cannot
// start one either; only kana pairs such as C8 BA can look like UTF-8.
#include <string>
#include <string_view>

namespace lorvane {

enum TProfileEncoding { peCp932, peUtf8 };

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// One read of the file: its encoding, whether it starts with the mark, and the bytes after
// the mark, which the profile format works on.
struct TProfileBytes {
  TProfileEncoding Encoding = peCp932;
  bool ByteOrderMark = false;
  std::string_view Body;
};

TProfileBytes ClassifyProfile(std::string_view fileBytes);

// True when well-formed UTF-8 is more likely CP932 half-width kana: every multi-byte
// sequence is two bytes from A1-DF (ﾈｺ is C8 BA) and at least one lies beyond Latin-1
// (lead byte C4 or above), since U+00A1..U+00FF (C2 A1..C3 BF) are the accented letters
// and signs of real UTF-8 texts. Greek, Cyrillic and the rest hardly ever keep every
// second byte above A0, and Japanese UTF-8 takes three bytes a character.
bool IsHalfWidthKanaPairs(std::string_view bytes);

// A stored value (or name) as UTF-8 text. Bytes that are no character of the encoding are
// held so that TextToStored gives them back unchanged.
std::string StoredToText(std::string_view stored, const TProfileBytes &file);
// Text as the file stores it: CP932 with "&#NNN;" for what CP932 lacks, or UTF-8 as it is.
// Held bytes go back as they were, except into a UTF-8 file without the mark, which must
// stay well-formed UTF-8 to be read as UTF-8 again.
std::string TextToStored(std::string_view text, const TProfileBytes &file);

// The whole file with a new body, the mark kept.
std::string WithByteOrderMark(const TProfileBytes &file, std::string_view body);

} // namespace lorvane
