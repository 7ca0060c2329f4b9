// The desktop's loop: a plain blocking loop paced by vsync or by waiting.
#include <SDL.h>

#include "app/main_loop.h"
#include "app/window_loop.h"

namespace hw {

int runLoop(std::unique_ptr<WindowLoop> loop, std::function<int(int)> end) {
  while (true) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    if (!loop->step()) break;
    loop->pace(frameStart);
  }
  int code = loop->finish();
  loop.reset();
  return end(code);
}

bool loopOutlivesMain() {
  return false;
}

bool windowedScriptsEndTheRun() {
  return false;
}

void reportExit(int) {}

}  // namespace hw
