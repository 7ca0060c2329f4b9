// Drawing a world frame by frame into a backend, as the render system does, and windows on
// SDL's dummy video driver (whose surfaces are the screen, in its format, as on a device).
#pragma once

#include <SDL.h>

#include "engine/render/draw_scene.h"
#include "engine/render/sdl_backend.h"
#include "support/render_fixture.h"

namespace hw::test {

// One frame into the backend; the picture before presenting.
inline Picture drawFrame(World& world, SdlBackend& backend) {
  PixelSize size = backend.outputSize();
  ScreenView view{mainView(world), {size.w, size.h}};
  backend.beginFrame(kSky);
  drawWorld(world, view, backend);
  drawUi(world, view, backend);
  Picture p = backend.readFrame().value_or(Picture{});
  backend.present();
  return p;
}

// Two windows of w × h on the dummy driver.
struct DummyVideo {
  DummyVideo(int w, int h) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (SDL_Window*& window : windows)
      if (ok) window = SDL_CreateWindow("test", 0, 0, w, h, 0);
  }
  ~DummyVideo() {
    for (SDL_Window* window : windows)
      if (window) SDL_DestroyWindow(window);
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DummyVideo(const DummyVideo&) = delete;
  DummyVideo& operator=(const DummyVideo&) = delete;
  bool ok = false;
  SDL_Window* windows[2] = {nullptr, nullptr};
};

}  // namespace hw::test
