#pragma once
// Why a source was not read: what the run says of a file it leaves out, the same in the
// terminal and in the window. The words are made from this in the gallery's texts.
#include <cstdint>
#include <string>
#include <utility>

namespace lorvane {

enum class TRefusalKind : uint8_t {
  None,
  NotAPicture,   // no codec knows its content
  CannotOpen,    // the system refused to open or read it: Detail has its reason
  Damaged,       // the decoder's word in Detail ("truncated", "CRC error", ...)
  TooManyPixels, // Width x Height, more than Limit pixels
  OverBudget,    // a decode needs Need bytes, more than the whole budget of Limit bytes
  NoStill,       // an image sequence without a still, or a format without one: Detail says which
};

struct TReadRefusal {
  TRefusalKind Kind = TRefusalKind::None;
  std::string Detail;
  uint64_t Width = 0;
  uint64_t Height = 0;
  uint64_t Need = 0;
  uint64_t Limit = 0;

  explicit operator bool() const { return Kind != TRefusalKind::None; }

  static TReadRefusal Damaged(std::string word) { return {TRefusalKind::Damaged, std::move(word)}; }
  static TReadRefusal NoStill(std::string what) { return {TRefusalKind::NoStill, std::move(what)}; }
  static TReadRefusal TooManyPixels(uint64_t width, uint64_t height, uint64_t cap) {
    return {TRefusalKind::TooManyPixels, {}, width, height, 0, cap};
  }
  static TReadRefusal OverBudget(uint64_t need, uint64_t budget) {
    return {TRefusalKind::OverBudget, {}, 0, 0, need, budget};
  }
};

// What a decode is asked for: the scale (1/Scale of each side, one the header offers) and
// how many threads of its own it may use beside the caller's.
struct TDecodeRequest {
  int Scale = 1;
  int Threads = 1;
};

} // namespace lorvane
