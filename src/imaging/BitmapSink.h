#pragma once
// A row sink that keeps the whole decoded picture in a bitmap.
#include <cstring>

#include "Bitmap24.h"
#include "ImageSource.h"

namespace lorvane {

class TBitmapSink final : public TImageRowSink {
public:
  explicit TBitmapSink(TBitmap24 &bitmap) : FBitmap(bitmap) {}

  bool Begin(int width, int height) noexcept override {
    try {
      FBitmap.Resize(width, height);
      return true;
    } catch (...) {
      return false;
    }
  }
  bool Row(int y, const uint8_t *bgr) noexcept override {
    std::memcpy(FBitmap.Row(y), bgr, FBitmap.Stride());
    return true;
  }

private:
  TBitmap24 &FBitmap;
};

} // namespace lorvane
