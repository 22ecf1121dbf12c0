#pragma once
// The process's allocator settings, made once by each program's entry before anything
// else allocates (and by tests and benchmarks that measure a process's memory as the
// programs run): no library room changes them.

namespace lorvane {

// Blocks of a megabyte and more (decoders' planes and pictures, tens of megabytes) are each
// mapped on their own and given back when freed. glibc would otherwise raise its mapping
// threshold after the first such block is freed and serve the next ones from the arena of
// whichever worker thread asked, which keeps them after they are freed: with several
// workers the process would hold many times the decode budget.
void SetUpAllocator();

} // namespace lorvane
