// The static layer: whatever changes a draw is drawn again, what lies under it stays in the
// layer, an unchanged frame is only copied, and every frame has the very bytes a backend
// without the layer draws (offscreen and into a window on SDL's dummy video driver).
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

// Small screens: every frame is checked byte for byte under the sanitizers.
constexpr int kWidth = 320, kHeight = 180;
constexpr int kSettle = LayerCache::kSettleFrames + 2;  // settled, then copied

// In drawing order: an opaque plain backdrop and a translucent dim over the whole screen (a layer
// worth keeping), then a half-filled bar, a piece, another piece over a corner of it, and a
// piece far from all three.
struct Scene : test::CanvasWorld {
  Image* backdrop = image("Backdrop", "", {2000, 1200}, {0, 0}, Color{0.9f, 0.85f, 0.7f, 1});
  Image* dim = image("Dim", "", {2000, 1200}, {0, 0}, Color{0, 0, 0, 0.5f});
  Image* bar = image("Bar", "red", {600, 80}, {0, 300});
  Image* piece = image("Piece", "green", {200, 200}, {-100, 0});
  Image* top = image("Top", "blue", {200, 200}, {50, 50});
  Image* corner = image("Corner", "red", {150, 150}, {-800, -400});

  Scene() {
    bar->imageType = ImageType::Filled;
    bar->setFillAmount(0.5f);
  }
};

using test::drawFrame;

TEST(RenderLayerCache, AChangeRedrawsFromItsDrawOnAndEveryFrameKeepsItsBytes) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::size_t layer, drawn;  // in the frame of the change: draws in the layer, drawn over it
  };
  // Six draws: backdrop, dim, bar, piece, top, corner. A changed draw and what comes after
  // it and touches it are drawn over the layer; the rest stays in it while it is worth
  // keeping: backdrop and dim are, the backdrop alone is not. A draw's settling age goes by
  // its place in the frame, so a draw moved up or down the order settles again.
  const Case cases[] = {
      {"nothing changes", [](Scene&) {}, 6, 0},
      {"a piece moved: the one over it too",
       [](Scene& s) {
         s.piece->object().setLocalPosition({-90, 10, 0});
       },
       4, 2},
      {"a piece recoloured",
       [](Scene& s) {
         s.piece->setColor({1, 0.5f, 0.5f, 1});
       },
       4, 2},
      // The top one's texture fits it already: only which texture it is tells them apart.
      {"a piece given the top one's sprite", [](Scene& s) { s.piece->setSprite({"blue"}); }, 4, 2},
      {"a piece hidden", [](Scene& s) { s.piece->object().setActive(false); }, 3, 2},
      {"a piece raised over the top one", [](Scene& s) { s.piece->object().setSiblingIndex(4); }, 4,
       2},
      {"the bar re-filled: nothing after it touches it",
       [](Scene& s) { s.bar->setFillAmount(0.75f); }, 5, 1},
      {"the last piece moved",
       [](Scene& s) {
         s.corner->object().setLocalPosition({-780, -400, 0});
       },
       5, 1},
      {"the dim faded: everything touches it", [](Scene& s) { s.dim->setAlpha(0.4f); }, 0, 6},
      {"the backdrop moved",
       [](Scene& s) {
         s.backdrop->object().setLocalPosition({5, 0, 0});
       },
       0, 6},
      {"a new piece over everything",
       [](Scene& s) {
         s.image("New", "red", {90, 90}, {0, 0});
       },
       6, 1},
  };
  test::DummyVideo video(kWidth, kHeight);
  ASSERT_TRUE(video.ok && video.windows[1]) << SDL_GetError();
  for (bool window : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(window ? "window: " : "offscreen: ") + c.what);
      Scene scene;
      auto make = [&](int i) {
        return window ? SdlBackend::forWindow(video.windows[i], Content(test::kRenderFixture),
                                              false, false)
                      : SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
      };
      std::unique_ptr<SdlBackend> cached = make(0), plain = make(1);
      ASSERT_TRUE(cached && plain);
      plain->useLayerCache(false);
      // Both drawn, the pictures compared byte for byte; the layer's use of the frame.
      auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
          Picture a = drawFrame(scene.world, *cached), b = drawFrame(scene.world, *plain);
          EXPECT_EQ(a.width, kWidth);
          EXPECT_TRUE(a.rgba == b.rgba) << "the picture differs from one drawn whole";
        }
        return cached->layerStats();
      };
      LayerCache::Stats settled = frames(kSettle);
      EXPECT_EQ(settled.kept, 6u);
      EXPECT_EQ(settled.rendered(), 0u) << "a settled frame is only copied";
      c.change(scene);
      LayerCache::Stats changed = frames(1);
      EXPECT_EQ(changed.layer(), c.layer);
      EXPECT_EQ(changed.drawn, c.drawn);
      // A new piece first borrows a texture of another size, then gets its own.
      LayerCache::Stats after = frames(kSettle + SvgTextures::kSteadyFrames);
      EXPECT_EQ(after.rendered(), 0u) << "settled again";
      EXPECT_EQ(after.kept, c.layer + c.drawn);
    }
  }
}

TEST(RenderLayerCache, APieceMovingOntoALaterOneTakesItOutOfTheLayer) {
  Scene scene;
  auto cached = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
  auto plain = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
  ASSERT_TRUE(cached && plain);
  plain->useLayerCache(false);
  // The piece glides onto the corner piece, which is drawn after it: once they touch, the
  // corner must come over the piece, so it cannot stay in the layer under it.
  for (int i = 0; i < kSettle + 60; ++i) {
    if (i >= kSettle) {
      float t = static_cast<float>(i - kSettle) / 59;
      scene.piece->object().setLocalPosition({lerp(-100, -760, t), lerp(0, -380, t), 0});
    }
    Picture a = drawFrame(scene.world, *cached), b = drawFrame(scene.world, *plain);
    ASSERT_TRUE(a.rgba == b.rgba) << "frame " << i << " differs from one drawn whole";
  }
  EXPECT_EQ(cached->layerStats().drawn, 2u) << "the piece and the corner over it";
  EXPECT_EQ(cached->layerStats().layer(), 4u);
}

TEST(RenderLayerCache, ACostlyDrawSettlesSoonerAndACheapOneAfterTheUsualWait) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    int settle;  // frames until the layer holds every draw again
  };
  const Case cases[] = {
      {"the full-screen dim faded", [](Scene& s) { s.dim->setAlpha(0.4f); },
       LayerCache::kQuickSettleFrames},
      {"the last piece moved",
       [](Scene& s) {
         s.corner->object().setLocalPosition({-780, -400, 0});
       },
       LayerCache::kSettleFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    auto cached = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
    auto plain = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
    ASSERT_TRUE(cached && plain);
    plain->useLayerCache(false);
    for (int i = 0; i < kSettle + c.settle + 1; ++i) {
      if (i == kSettle) c.change(scene);
      Picture a = drawFrame(scene.world, *cached), b = drawFrame(scene.world, *plain);
      ASSERT_TRUE(a.rgba == b.rgba) << "frame " << i << " differs from one drawn whole";
      // The frame before it is due it is still drawn over the layer; then it is in it.
      if (i == kSettle + c.settle - 1) {
        EXPECT_GT(cached->layerStats().drawn, 0u);
      }
    }
    EXPECT_EQ(cached->layerStats().layer(), 6u);
  }
}

TEST(RenderLayerCache, ALayerIsKeptOnlyWhileItPaysAndCostsOneScreenOfMemory) {
  Scene scene;
  auto backend = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
  ASSERT_TRUE(backend);
  for (int i = 0; i < kSettle; ++i) drawFrame(scene.world, *backend);
  EXPECT_EQ(backend->layerBytes(), std::size_t{kWidth} * kHeight * 4);
  // Without the dim only the opaque backdrop is large: filling it costs what copying the
  // layer would.
  scene.dim->object().setActive(false);
  for (int i = 0; i < kSettle; ++i) drawFrame(scene.world, *backend);
  EXPECT_EQ(backend->layerStats().layer(), 0u);
  EXPECT_EQ(backend->layerBytes(), 0u) << "the texture is freed";
}

}  // namespace
}  // namespace hw
