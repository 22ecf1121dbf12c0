#include "ProcessAllocator.h"

#include <malloc.h>

namespace lorvane {

void SetUpAllocator() { mallopt(M_MMAP_THRESHOLD, 1 << 20); }

} // namespace lorvane
