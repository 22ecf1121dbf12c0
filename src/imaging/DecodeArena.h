#pragma once
// Memory a decoder keeps from one picture to the next. Each picture's large buffers are
// drawn from the start of one reserved address range whose pages stay in the process
// between pictures, so they are touched (and faulted in by the system) once per thread
// instead of once per picture.
#include <cstddef>
#include <vector>

namespace lorvane {

class TDecodeArena {
public:
  TDecodeArena() = default;
  ~TDecodeArena();
  TDecodeArena(const TDecodeArena &) = delete;
  TDecodeArena &operator=(const TDecodeArena &) = delete;

  // The calling thread's arena: every worker, the batch run and the window keep their own.
  static TDecodeArena &ForThisThread();

  // A picture's allocations lie between BeginImage and EndImage; EndImage gives all of
  // them back at once. False (and nothing begun) while a picture is already open.
  bool BeginImage();
  void EndImage();
  bool InImage() const { return FInImage; }

  // size bytes aligned to ArenaAlign, valid until EndImage; nullptr when the system has
  // no memory left. Only between BeginImage and EndImage.
  void *Allocate(size_t size);

  // Bytes kept in the process between pictures: the most any picture so far has drawn
  // from the range, in whole pages. They count against a decode memory budget like the
  // memory of a picture being decoded.
  size_t RetainedBytes() const { return FKept; }
  // Gives the kept pages back to the system (the address range stays reserved); the next
  // picture touches what it needs again. Not within a picture.
  void Release();

  static constexpr size_t ArenaAlign = 64;
  // Address space reserved per thread, not memory: only the pages used are backed. It
  // covers libjpeg's working memory cap (1 GiB) with room for the strips; a picture past
  // it takes mappings of its own.
  static constexpr size_t ReservedBytes = size_t(2) << 30;

private:
  void Keep(size_t bytes);
  void ReleaseOverflow();

  std::byte *FBase = nullptr;
  bool FReserveFailed = false;
  size_t FUsed = 0;
  size_t FKept = 0;
  // Allocations past the reserved range during the current picture, each mapped alone.
  struct TOverflow {
    void *Address;
    size_t Size;
  };
  std::vector<TOverflow> FOverflow;
  bool FInImage = false;
};

// Bytes kept by the arenas of all threads together.
size_t DecodeArenaRetainedBytes();

// Opens a picture on the calling thread's arena for the life of the object; Arena() is
// null when that arena is already in use (a decode within a decode), which then uses the
// decoder's own memory.
class TDecodeArenaImage {
public:
  TDecodeArenaImage();
  ~TDecodeArenaImage();
  TDecodeArenaImage(const TDecodeArenaImage &) = delete;
  TDecodeArenaImage &operator=(const TDecodeArenaImage &) = delete;

  TDecodeArena *Arena() const { return FArena; }

private:
  TDecodeArena *FArena = nullptr;
};

} // namespace lorvane
