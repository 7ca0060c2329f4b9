// The static layer: whatever changes a draw is drawn again, what lies under it stays in the
// layer, an unchanged frame is only copied, and every frame has the very bytes a backend
// without the layer draws (offscreen and into a window on SDL's dummy video driver).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/render/draw_scene.h"
#include "engine/render/sdl_backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/render_fixture.h"

namespace hw {
namespace {

// Small screens: every frame is checked byte for byte under the sanitizers.
constexpr int kWidth = 320, kHeight = 180;
constexpr int kSettle = LayerCache::kSettleFrames + 2;  // settled, then copied

// In drawing order: an opaque backdrop and a translucent dim over the whole screen (a layer
// worth keeping), then a half-filled bar and two pieces.
struct Scene {
  Runtime runtime{test::renderFixtureConfig()};
  World& world = runtime.world();
  Object* canvas = world.createObject("Canvas");
  Image* backdrop = image("Backdrop", "white", {2000, 1200}, {0, 0});
  Image* dim = image("Dim", "", {2000, 1200}, {0, 0}, Color{0, 0, 0, 0.5f});
  Image* bar = image("Bar", "red", {600, 80}, {0, 300});
  Image* piece = image("Piece", "green", {200, 200}, {-200, 0});
  Image* top = image("Top", "blue", {200, 200}, {100, 50});

  Scene() { canvas->addComponent<Canvas>(); }
  Image* image(const char* name, const char* sprite, Vec2 size, Vec2 at,
               Color color = {1, 1, 1, 1}) {
    Object* o = world.createObject(name, canvas);
    o->setLocalPosition({at.x, at.y, 0});
    auto* i = o->addComponent<Image>();
    if (*sprite) i->setSprite({sprite});
    i->size = size;
    i->setColor(color);
    if (std::string(name) == "Bar") {
      i->imageType = ImageType::Filled;
      i->setFillAmount(0.5f);
    }
    return i;
  }
};

// One frame into the backend, as the render system draws it; the picture before presenting.
Picture drawFrame(World& world, SdlBackend& backend) {
  PixelSize size = backend.outputSize();
  ScreenView view{mainView(world), {size.w, size.h}};
  backend.beginFrame(test::kSky);
  drawWorld(world, view, backend);
  drawUi(world, view, backend);
  Picture p = backend.readFrame().value_or(Picture{});
  backend.present();
  return p;
}

// SDL's dummy video driver: windows whose surfaces are the screen, as on a device.
struct DummyVideo {
  DummyVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (SDL_Window*& w : windows)
      if (ok) w = SDL_CreateWindow("layer", 0, 0, kWidth, kHeight, 0);
  }
  ~DummyVideo() {
    for (SDL_Window* w : windows)
      if (w) SDL_DestroyWindow(w);
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ok = false;
  SDL_Window* windows[2] = {nullptr, nullptr};
};

TEST(RenderLayerCache, AChangeRedrawsFromItsDrawOnAndEveryFrameKeepsItsBytes) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::size_t layer, drawn;  // in the frame of the change: draws in the layer, drawn over it
  };
  // Five draws: backdrop, dim, bar, piece, top. What lies under the change stays in the
  // layer while it is worth keeping: backdrop and dim are, the backdrop alone is not.
  const Case cases[] = {
      {"nothing changes", [](Scene&) {}, 5, 0},
      {"a piece moved",
       [](Scene& s) {
         s.piece->object().setLocalPosition({-180, 10, 0});
       },
       3, 2},
      {"a piece recoloured",
       [](Scene& s) {
         s.piece->setColor({1, 0.5f, 0.5f, 1});
       },
       3, 2},
      {"a piece hidden", [](Scene& s) { s.piece->object().setActive(false); }, 3, 1},
      {"a piece raised over the top one", [](Scene& s) { s.piece->object().setSiblingIndex(4); }, 3,
       2},
      {"the bar re-filled", [](Scene& s) { s.bar->setFillAmount(0.75f); }, 2, 3},
      // The top piece's texture fits it already: only which texture it is tells them apart.
      {"a piece given the top one's sprite", [](Scene& s) { s.piece->setSprite({"blue"}); }, 3, 2},
      {"the dim faded", [](Scene& s) { s.dim->setAlpha(0.4f); }, 0, 5},
      {"the backdrop moved",
       [](Scene& s) {
         s.backdrop->object().setLocalPosition({5, 0, 0});
       },
       0, 5},
      {"a new piece over everything",
       [](Scene& s) {
         s.image("New", "red", {90, 90}, {0, 0});
       },
       5, 1},
  };
  DummyVideo video;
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
      EXPECT_EQ(settled.kept, 5u);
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

TEST(RenderLayerCache, ALayerIsKeptOnlyWhileItPaysAndCostsOneScreenOfMemory) {
  Scene scene;
  auto backend = SdlBackend::offscreen(Content(test::kRenderFixture), kWidth, kHeight);
  ASSERT_TRUE(backend);
  for (int i = 0; i < kSettle; ++i) drawFrame(scene.world, *backend);
  EXPECT_EQ(backend->layerBytes(), std::size_t{kWidth} * kHeight * 4);
  // Without the dim only the opaque backdrop is large: copying it costs what the layer would.
  scene.dim->object().setActive(false);
  for (int i = 0; i < kSettle; ++i) drawFrame(scene.world, *backend);
  EXPECT_EQ(backend->layerStats().layer(), 0u);
  EXPECT_EQ(backend->layerBytes(), 0u) << "the texture is freed";
}

}  // namespace
}  // namespace hw
