// Drawing a world frame by frame into a backend, as the render system does, and windows on
// SDL's dummy video driver (whose surfaces are the screen, in its format, as on a device).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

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

// A backend on each of the two windows over the render fixture's pictures, both without the
// layer cache (it would copy the still sprites from its own texture, out of the frames
// compared); one is null when it cannot be made.
struct WindowBackends {
  explicit WindowBackends(const DummyVideo& video) {
    for (int i = 0; i < 2; ++i) {
      made[i] = SdlBackend::forWindow(video.windows[i], Content(kRenderFixture), false, false);
      if (made[i]) made[i]->useLayerCache(false);
    }
  }
  SdlBackend* first() const { return made[0].get(); }
  SdlBackend* second() const { return made[1].get(); }
  std::unique_ptr<SdlBackend> made[2];
};

// Draws the next frame with each; whether both drew the very same bytes, and a whole frame.
inline ::testing::AssertionResult sameFrame(World& world, SdlBackend& a, SdlBackend& b) {
  Picture pa = drawFrame(world, a), pb = drawFrame(world, b);
  if (pa.width == 0 || pa.width != a.outputSize().w)
    return ::testing::AssertionFailure() << "no whole picture (" << pa.width << " wide)";
  if (pa.rgba != pb.rgba) return ::testing::AssertionFailure() << "the pictures differ";
  return ::testing::AssertionSuccess();
}

}  // namespace hw::test
