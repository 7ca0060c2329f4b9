// hearthwood: parses the command line and runs the game.
#include <cstdlib>  // before the check: glibc's headers say whether it is glibc

#include "app/options.h"
#include "app/runtime.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Each worker thread (rasterising, sound, the store) would get an allocator arena of its own,
  // kept for the rest of the run; two arenas serve them at a fraction of the memory. Large
  // buffers (pictures, sounds) are mapped and given back when freed: glibc would otherwise
  // raise that threshold after the first free and keep freed pictures in the heap.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  hw::RunOptions options;
  if (auto code = hw::parseOptions(argc, argv, options)) return *code;
  return hw::runGame(options, /*endsProcess=*/true);
}
