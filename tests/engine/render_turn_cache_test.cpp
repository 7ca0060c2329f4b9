// Turned copies kept at their angle draw the very bytes SDL's own rotation draws, whatever the
// angle, size, mirroring, tint, fade or place (half off the screen too), while they move
// without turning and when they start turning again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/sdl_backend.h"
#include "support/canvas_world.h"
#include "support/render_frames.h"

namespace hw {
namespace {

constexpr int kWidth = 480, kHeight = 270;

TEST(RenderTurnCache, KeptTurnsDrawTheBytesSdlsRotationDraws) {
  struct Case {
    const char* what;
    const char* sprite;
    float angle;
    Vec2 size, at;
    std::function<void(Image&)> look;
    std::function<void(Image&, int frame)> move;  // each frame (null: stands still)
    std::size_t kept = 1;                         // turns kept at the end
  };
  const auto none = [](Image&) {};
  const Case cases[] = {
      {"a hand at 20 degrees", "holed", 20, {151, 120}, {-100, 40}, none, nullptr},
      {"a board on its side", "holed", 90, {800, 270}, {300, 0}, none, nullptr},
      {"upside down", "holed", 180, {301, 187}, {0, 0}, none, nullptr},
      {"odd angle, odd size", "holed", -11.7f, {63.3f, 47.9f}, {17.25f, -33.5f}, none, nullptr},
      {"tinted and faded",
       "quarters",
       33,
       {240, 200},
       {0, 0},
       [](Image& i) {
         i.setColor({0.8f, 0.4f, 0.2f, 0.55f});
       },
       nullptr},
      {"mirrored",
       "holed",
       -45,
       {200, 150},
       {60, 20},
       [](Image& i) {
         i.object().setLocalScale({-1, 1, 1});
       },
       nullptr},
      {"half off the screen", "holed", 60, {500, 400}, {-700, 330}, none, nullptr},
      {"bobbing without turning",
       "holed",
       20,
       {151, 120},
       {0, 0},
       none,
       [](Image& i, int frame) {
         i.object().setLocalPosition({10.37f * frame, -7.1f * frame, 0});
       }},
      {"turning again",
       "holed",
       10,
       {200, 150},
       {0, 0},
       none,
       [](Image& i, int frame) {
         if (frame >= 3) i.object().setLocalRotation({0, 0, 10.f + 7 * frame});
       }},
  };
  test::DummyVideo video(kWidth, kHeight);
  ASSERT_TRUE(video.ok && video.windows[1]) << SDL_GetError();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CanvasWorld scene;
    World& world = scene.world;
    scene.image("Back", "green", {2000, 1200}, {0, 0});
    Image* image = scene.image("Turned", c.sprite, c.size, c.at);
    image->object().setLocalRotation({0, 0, c.angle});
    c.look(*image);

    test::WindowBackends backends(video);
    SdlBackend *kept = backends.first(), *sdl = backends.second();
    ASSERT_TRUE(kept && sdl);
    sdl->useTurnCache(false);
    for (int frame = 0; frame < 8; ++frame) {
      if (c.move) c.move(*image, frame);
      EXPECT_TRUE(test::sameFrame(world, *kept, *sdl)) << "frame " << frame;
    }
    // Kept, so the later frames compared came from the cache.
    EXPECT_EQ(kept->turnsKept(), c.kept);
  }
}

}  // namespace
}  // namespace hw
