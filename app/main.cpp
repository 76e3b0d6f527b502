#include "app/App.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The allocator's default lets big blocks (decoded pictures, about 10 MiB each) drift
// into the main heap, where a freed one is kept rather than given back. A fixed
// threshold keeps them in their own mappings, returned to the system when freed.
void KeepBigBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  KeepBigBlocksOutOfTheHeap();
  return app::Run(argc, argv);
}
