#include "JpegArenaMemory.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
// clang-format off
#include <jerror.h>
// clang-format on

// libjpeg declares the virtual array types opaque for its memory manager to define; these
// arrays always live whole in memory.
struct jvirt_sarray_control {
  JSAMPARRAY Rows;
  JDIMENSION RowCount;
  JDIMENSION SamplesPerRow;
  JDIMENSION MaxAccess;
  JDIMENSION FirstUndefinedRow;
  bool PreZero;
  jvirt_sarray_control *Next;
};

struct jvirt_barray_control {
  JBLOCKARRAY Rows;
  JDIMENSION RowCount;
  JDIMENSION BlocksPerRow;
  JDIMENSION MaxAccess;
  JDIMENSION FirstUndefinedRow;
  bool PreZero;
  jvirt_barray_control *Next;
};

namespace lorvane {

namespace {

// libjpeg-turbo's SIMD routines read and write rows in aligned vectors and past a row's
// end up to the next multiple of 64 bytes (upsampling by two): its own manager rounds
// every row to that, and so does this one.
constexpr size_t RowAlign = 64;
static_assert(TDecodeArena::ArenaAlign % RowAlign == 0);

// Found through client_data, which the decoder leaves to its memory manager.
struct TArenaMemory {
  TDecodeArena *Arena;
  jpeg_memory_mgr Own; // libjpeg's own methods, for the permanent pool and small objects
  size_t ImageBytes;   // large image memory handed out, for max_memory_to_use
  jvirt_sarray_control *Samples;
  jvirt_barray_control *Blocks;
};

TArenaMemory &State(j_common_ptr cinfo) { return *static_cast<TArenaMemory *>(cinfo->client_data); }

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

void *Large(j_common_ptr cinfo, size_t size) {
  TArenaMemory &state = State(cinfo);
  void *p = state.Arena->Allocate(size);
  if (!p) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 4);
  state.ImageBytes += size;
  return p;
}

void *AllocLarge(j_common_ptr cinfo, int pool, size_t size) {
  if (pool != JPOOL_IMAGE) return State(cinfo).Own.alloc_large(cinfo, pool, size);
  if (size > size_t(cinfo->mem->max_alloc_chunk)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 8);
  return Large(cinfo, size);
}

// rowCount rows of rowBytes bytes each in one arena allocation, with their pointers in
// libjpeg's small pool.
template <typename TRow> TRow *Rows(j_common_ptr cinfo, size_t rowBytes, JDIMENSION rowCount) {
  if (rowBytes == 0 || rowBytes > size_t(cinfo->mem->max_alloc_chunk)) ERREXIT(cinfo, JERR_WIDTH_OVERFLOW);
  if (size_t(rowCount) > SIZE_MAX / 2 / rowBytes) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 9);
  TRow *rows = static_cast<TRow *>(
      State(cinfo).Own.alloc_small(cinfo, JPOOL_IMAGE, sizeof(TRow) * (rowCount > 0 ? rowCount : 1)));
  auto *bytes = static_cast<uint8_t *>(Large(cinfo, rowBytes * (rowCount > 0 ? rowCount : 1)));
  for (JDIMENSION i = 0; i < rowCount; ++i)
    rows[i] = reinterpret_cast<TRow>(bytes + rowBytes * i);
  return rows;
}

JSAMPARRAY AllocSarray(j_common_ptr cinfo, int pool, JDIMENSION samplesPerRow, JDIMENSION rowCount) {
  if (pool != JPOOL_IMAGE) return State(cinfo).Own.alloc_sarray(cinfo, pool, samplesPerRow, rowCount);
  return Rows<JSAMPROW>(cinfo, RoundUp(size_t(samplesPerRow) * sizeof(JSAMPLE), RowAlign), rowCount);
}

JBLOCKARRAY AllocBarray(j_common_ptr cinfo, int pool, JDIMENSION blocksPerRow, JDIMENSION rowCount) {
  if (pool != JPOOL_IMAGE) return State(cinfo).Own.alloc_barray(cinfo, pool, blocksPerRow, rowCount);
  return Rows<JBLOCKROW>(cinfo, size_t(blocksPerRow) * sizeof(JBLOCK), rowCount);
}

template <typename TControl>
TControl *Request(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION width, JDIMENSION rowCount,
                  JDIMENSION maxAccess, TControl *&list) {
  if (pool != JPOOL_IMAGE) ERREXIT1(cinfo, JERR_BAD_POOL_ID, pool);
  auto *control = static_cast<TControl *>(State(cinfo).Own.alloc_small(cinfo, JPOOL_IMAGE, sizeof(TControl)));
  std::memset(control, 0, sizeof(TControl));
  control->RowCount = rowCount;
  control->MaxAccess = maxAccess;
  control->PreZero = preZero != 0;
  control->Next = list;
  list = control;
  if constexpr (std::is_same_v<TControl, jvirt_sarray_control>)
    control->SamplesPerRow = width;
  else
    control->BlocksPerRow = width;
  return control;
}

jvirt_sarray_ptr RequestVirtSarray(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION samplesPerRow,
                                   JDIMENSION rowCount, JDIMENSION maxAccess) {
  return Request(cinfo, pool, preZero, samplesPerRow, rowCount, maxAccess, State(cinfo).Samples);
}

jvirt_barray_ptr RequestVirtBarray(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                   JDIMENSION rowCount, JDIMENSION maxAccess) {
  return Request(cinfo, pool, preZero, blocksPerRow, rowCount, maxAccess, State(cinfo).Blocks);
}

// All unrealized arrays at full height. Without backing store, libjpeg's own manager
// fails when they do not all fit under max_memory_to_use: so does this one.
void RealizeVirtArrays(j_common_ptr cinfo) {
  TArenaMemory &state = State(cinfo);
  size_t needed = 0;
  for (jvirt_sarray_control *s = state.Samples; s; s = s->Next)
    if (!s->Rows) needed += size_t(s->RowCount) * RoundUp(s->SamplesPerRow, RowAlign);
  for (jvirt_barray_control *b = state.Blocks; b; b = b->Next)
    if (!b->Rows) needed += size_t(b->RowCount) * b->BlocksPerRow * sizeof(JBLOCK);
  if (needed == 0) return;
  const long limit = cinfo->mem->max_memory_to_use;
  if (limit > 0 && (state.ImageBytes >= size_t(limit) || needed > size_t(limit) - state.ImageBytes))
    ERREXIT(cinfo, JERR_NO_BACKING_STORE);
  for (jvirt_sarray_control *s = state.Samples; s; s = s->Next)
    if (!s->Rows) s->Rows = AllocSarray(cinfo, JPOOL_IMAGE, s->SamplesPerRow, s->RowCount);
  for (jvirt_barray_control *b = state.Blocks; b; b = b->Next)
    if (!b->Rows) b->Rows = AllocBarray(cinfo, JPOOL_IMAGE, b->BlocksPerRow, b->RowCount);
}

// The rows [start, start + count): rows never written before are zeroed first when the
// array asked for it; reading them otherwise, or writing past them, is libjpeg's own error.
template <typename TControl, typename TArray>
TArray Access(j_common_ptr cinfo, TControl *control, JDIMENSION start, JDIMENSION count, boolean writable,
              size_t rowBytes) {
  const JDIMENSION end = start + count;
  if (end < start || end > control->RowCount || count > control->MaxAccess || !control->Rows)
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  if (control->FirstUndefinedRow < end) {
    JDIMENSION undefined = control->FirstUndefinedRow;
    if (undefined < start) {
      if (writable) ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
      undefined = start;
    }
    if (writable) control->FirstUndefinedRow = end;
    if (control->PreZero) {
      for (JDIMENSION row = undefined; row < end; ++row)
        std::memset(control->Rows[row], 0, rowBytes);
    } else if (!writable) {
      ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    }
  }
  return control->Rows + start;
}

JSAMPARRAY AccessVirtSarray(j_common_ptr cinfo, jvirt_sarray_ptr control, JDIMENSION start, JDIMENSION count,
                            boolean writable) {
  return Access<jvirt_sarray_control, JSAMPARRAY>(cinfo, control, start, count, writable,
                                                  size_t(control->SamplesPerRow) * sizeof(JSAMPLE));
}

JBLOCKARRAY AccessVirtBarray(j_common_ptr cinfo, jvirt_barray_ptr control, JDIMENSION start, JDIMENSION count,
                             boolean writable) {
  return Access<jvirt_barray_control, JBLOCKARRAY>(cinfo, control, start, count, writable,
                                                   size_t(control->BlocksPerRow) * sizeof(JBLOCK));
}

// The arrays' control blocks go with the image pool; the arena's memory goes when its
// picture ends.
void FreePool(j_common_ptr cinfo, int pool) {
  TArenaMemory &state = State(cinfo);
  if (pool == JPOOL_IMAGE) {
    state.Samples = nullptr;
    state.Blocks = nullptr;
    state.ImageBytes = 0;
  }
  state.Own.free_pool(cinfo, pool);
}

} // namespace

void UseDecodeArena(jpeg_decompress_struct &cinfo, TDecodeArena &arena) {
  auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  auto *state =
      static_cast<TArenaMemory *>(cinfo.mem->alloc_small(common, JPOOL_PERMANENT, sizeof(TArenaMemory)));
  state->Arena = &arena;
  state->Own = *cinfo.mem;
  state->ImageBytes = 0;
  state->Samples = nullptr;
  state->Blocks = nullptr;
  cinfo.client_data = state;
  jpeg_memory_mgr &mem = *cinfo.mem;
  mem.alloc_large = AllocLarge;
  mem.alloc_sarray = AllocSarray;
  mem.alloc_barray = AllocBarray;
  mem.request_virt_sarray = RequestVirtSarray;
  mem.request_virt_barray = RequestVirtBarray;
  mem.realize_virt_arrays = RealizeVirtArrays;
  mem.access_virt_sarray = AccessVirtSarray;
  mem.access_virt_barray = AccessVirtBarray;
  mem.free_pool = FreePool;
}

} // namespace lorvane
