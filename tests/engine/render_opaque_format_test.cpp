// Opaque sprites drawn into a window are made in the window's own pixel format, so that SDL
// copies them without converting; every way of drawing one keeps the very bytes of a sprite
// made with alpha.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/sdl_backend.h"
#include "support/canvas_world.h"
#include "support/render_frames.h"

namespace hw {
namespace {

// Large enough that the full-screen pictures are drawn in bands.
constexpr int kWidth = 480, kHeight = 270;

Uint32 formatOf(const SvgTextures::Texture* t) {
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  if (t && t->texture) SDL_QueryTexture(t->texture, &format, nullptr, nullptr, nullptr);
  return format;
}

TEST(RenderOpaqueFormat, OpaqueSpritesAreMadeInTheWindowsFormatAndDrawTheSameBytes) {
  struct Case {
    const char* what;
    std::function<void(Image&)> draw;
    std::function<void(Image&)> then;  // a change before the last frame
    bool copied;  // drawn as a full-alpha, unturned copy: its texture stays in the window's format
  };
  const Case cases[] = {
      {"copied", [](Image&) {}, nullptr, true},
      {"tinted",
       [](Image& i) {
         i.setColor({1, 0.5f, 0.3f, 1});
       },
       nullptr, true},
      {"faded", [](Image& i) { i.setAlpha(0.45f); }, nullptr, false},
      {"turned",
       [](Image& i) {
         i.object().setLocalRotation({0, 0, 30});
       },
       nullptr, false},
      {"mirrored",
       [](Image& i) {
         i.object().setLocalScale({-1, 1, 1});
       },
       nullptr, false},
      {"half filled",
       [](Image& i) {
         i.imageType = ImageType::Filled;
         i.setFillAmount(0.5f);
       },
       nullptr, true},
      {"filled round",
       [](Image& i) {
         i.imageType = ImageType::Filled;
         i.fillMethod = FillMethod::Radial360;
         i.setFillAmount(0.6f);
       },
       nullptr, false},
      {"faded in after a frame copied", [](Image&) {}, [](Image& i) { i.setAlpha(0.7f); }, false},
      // The next frame borrows the texture made for the old size: a scaled copy.
      {"scaled while its size changes", [](Image&) {},
       [](Image& i) {
         i.size = {420, 252};
       },
       true},
  };
  test::DummyVideo video(kWidth, kHeight);
  ASSERT_TRUE(video.ok && video.windows[1]) << SDL_GetError();
  Uint32 screen = SDL_GetWindowPixelFormat(video.windows[0]);
  ASSERT_FALSE(SDL_ISPIXELFORMAT_ALPHA(screen)) << "the test needs a window without alpha";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CanvasWorld scene;
    World& world = scene.world;
    // An opaque backdrop and a picture with a hole over it showing its middle, both drawn in
    // bands, then the piece.
    scene.image("quarters", "quarters", {2000, 1200}, {0, 0});
    scene.image("holed", "holed", {2000, 1200}, {0, 0});
    // Four colours: a scaled copy filters across their edges.
    Image* piece = scene.image("quarters", "quarters", {400, 240}, {-500, -200});
    c.draw(*piece);

    test::WindowBackends backends(video);
    SdlBackend *screenFormat = backends.first(), *withAlpha = backends.second();
    ASSERT_TRUE(screenFormat && withAlpha);
    withAlpha->sprites().useOpaqueFormat(0);
    for (int frame = 0; frame < 2; ++frame) {
      if (frame == 1 && c.then) c.then(*piece);
      EXPECT_TRUE(test::sameFrame(world, *screenFormat, *withAlpha)) << "frame " << frame;
    }
    // The textures drawn: the copied opaque ones in the window's format, the rest with alpha.
    SvgTextures& sprites = screenFormat->sprites();
    EXPECT_EQ(formatOf(sprites.get("quarters", kWidth, kHeight)), screen);
    Uint32 made = formatOf(sprites.get("quarters", 100, 60));
    if (c.copied)
      EXPECT_EQ(made, screen);
    else
      EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(made));
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(formatOf(sprites.get("holed", kWidth, kHeight))));
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(formatOf(withAlpha->sprites().get("quarters", 100, 60))));
  }
}

}  // namespace
}  // namespace hw
