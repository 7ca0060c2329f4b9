// The web's loop: the browser calls a displayed frame once per animation frame (no -sASYNCIFY,
// so no frame may block); when the run is over the loop is cancelled, torn down, and the exit
// code handed to the page.
#include <SDL.h>
#include <emscripten.h>

#include <utility>

#include "app/main_loop.h"
#include "app/window_loop.h"

// clang-format off
EM_JS(void, hw_page_frame, (), {
  if (Module.hwFrame) Module.hwFrame();
});
EM_JS(void, hw_page_stepped, (double clock), {
  if (Module.hwClock) Module.hwClock(clock);
});
EM_JS(void, hw_page_exit, (int code), {
  if (Module.hwExit) Module.hwExit(code);
});
// clang-format on

// The browser's back (the page turns its history step into this): the back key, as Android's.
extern "C" EMSCRIPTEN_KEEPALIVE void hw_page_back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

namespace hw {
namespace {

struct Running {
  std::unique_ptr<WindowLoop> loop;
  std::function<int(int)> end;  // holds the run's video, kept after the end
};
Running* running = nullptr;  // the run under way; never freed once over (see frame)
double lastClock = 0;        // the game's clock after the last displayed frame

void frame(void*) {
  bool goesOn = running->loop->step();
  // The page counts the frames shown: not those held while their pictures are made.
  if (running->loop->presented()) hw_page_frame();
  lastClock = running->loop->clock();
  hw_page_stepped(lastClock);
  if (goesOn) return;
  emscripten_cancel_main_loop();
  // The world is torn down (its hooks write the store); the window and SDL's video are kept,
  // so that the canvas goes on showing the last frame after the program has ended.
  Running* done = std::exchange(running, nullptr);
  int code = done->loop->finish(/*keepWindow=*/true);
  done->loop.reset();
  reportExit(done->end(code));
}

}  // namespace
}  // namespace hw

// The game's clock now, mid-frame too (the page stamps each log line with it): what a
// replay of recorded input keeps step with, since the page's frames fall behind real time.
extern "C" EMSCRIPTEN_KEEPALIVE double hw_game_clock() {
  return hw::running ? hw::running->loop->clock() : hw::lastClock;
}

namespace hw {

int runLoop(std::unique_ptr<WindowLoop> loop, std::function<int(int)> end) {
  running = new Running{std::move(loop), std::move(end)};
  if (running->loop->presented()) hw_page_frame();  // the first frame, drawn by start()
  // 0 frames a second: the browser's own rate (requestAnimationFrame); no simulated infinite
  // loop, so main returns and the run's objects live on the heap.
  emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
  return 0;
}

bool loopOutlivesMain() {
  return running != nullptr;
}

bool windowedScriptsEndTheRun() {
  return true;
}

void reportExit(int code) {
  hw_page_exit(code);
}

}  // namespace hw
