#include "DecodeArena.h"

#include <sys/mman.h>

#include <atomic>

namespace lorvane {

namespace {

std::atomic<size_t> RetainedTotal{0};

constexpr size_t PageBytes = 4096;

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// Anonymous private pages: zero when first touched, returned to the system by munmap or
// MADV_DONTNEED.
void *Map(size_t size, int extraFlags) {
  void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

} // namespace

TDecodeArena::~TDecodeArena() {
  ReleaseOverflow();
  if (FBase) munmap(FBase, ReservedBytes);
  RetainedTotal -= FKept;
}

TDecodeArena &TDecodeArena::ForThisThread() {
  thread_local TDecodeArena arena;
  return arena;
}

bool TDecodeArena::BeginImage() {
  if (FInImage) return false;
  FInImage = true;
  FUsed = 0;
  return true;
}

void TDecodeArena::EndImage() {
  if (!FInImage) return;
  ReleaseOverflow();
  FUsed = 0;
  FInImage = false;
}

void *TDecodeArena::Allocate(size_t size) {
  if (!FInImage || size > ReservedBytes) return nullptr;
  size = RoundUp(size == 0 ? 1 : size, ArenaAlign);
  // Reserved on first use: a thread that never decodes reserves nothing. Without
  // overcommit the reservation may fail; then every allocation is mapped alone.
  if (!FBase && !FReserveFailed) {
    FBase = static_cast<std::byte *>(Map(ReservedBytes, MAP_NORESERVE));
    FReserveFailed = !FBase;
    // Large pages where the system allows them: a progressive photograph's coefficients
    // (tens of MiB) are walked in every scan, and 2 MiB pages spare most of the TLB misses.
    if (FBase) madvise(FBase, ReservedBytes, MADV_HUGEPAGE);
  }
  if (FBase && size <= ReservedBytes - FUsed) {
    void *p = FBase + FUsed;
    FUsed += size;
    Keep(FUsed);
    return p;
  }
  const size_t mapped = RoundUp(size, PageBytes);
  void *p = Map(mapped, 0);
  if (!p) return nullptr;
  FOverflow.push_back({p, mapped});
  return p;
}

// Pages of the range once handed out stay backed until Release.
void TDecodeArena::Keep(size_t bytes) {
  const size_t pages = RoundUp(bytes, PageBytes);
  if (pages <= FKept) return;
  RetainedTotal += pages - FKept;
  FKept = pages;
}

void TDecodeArena::Release() {
  if (FInImage || !FBase || FKept == 0) return;
  madvise(FBase, FKept, MADV_DONTNEED);
  RetainedTotal -= FKept;
  FKept = 0;
}

void TDecodeArena::ReleaseOverflow() {
  for (const TOverflow &o : FOverflow)
    munmap(o.Address, o.Size);
  FOverflow.clear();
}

size_t DecodeArenaRetainedBytes() { return RetainedTotal.load(); }

TDecodeArenaImage::TDecodeArenaImage() {
  TDecodeArena &arena = TDecodeArena::ForThisThread();
  if (arena.BeginImage()) FArena = &arena;
}

TDecodeArenaImage::~TDecodeArenaImage() {
  if (FArena) FArena->EndImage();
}

} // namespace lorvane
