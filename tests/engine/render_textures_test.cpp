// Sprite textures follow the drawn size (crisp when steady, no re-rasterising every frame
// while it changes, never blown up much), are freed when unused; text is measured and
// wrapped; the font file is found at run time.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/font_file.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/text_textures.h"
#include "engine/ui/geometry.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

const char* const kFixture = HW_SOURCE_DIR "/tests/fixtures/render";

class SpriteTextures : public ::testing::Test {
 protected:
  void nextFrame() { cache.endFrame(); }
  std::unique_ptr<SdlBackend> backend = SdlBackend::offscreen(Content(kFixture), 64, 64);
  SvgTextures& cache = backend->sprites();
};

TEST_F(SpriteTextures, ASteadySizeIsRasterisedOnceAndExactly) {
  auto* t = cache.get("red", 64, 64);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->texture, nullptr);
  EXPECT_EQ(t->w, 64);
  EXPECT_EQ(t->h, 64);
  for (int i = 0; i < 10; ++i) {
    nextFrame();
    cache.get("red", 64, 64);
  }
  EXPECT_EQ(cache.rasterCount(), 1u);
}

TEST_F(SpriteTextures, ASmallChangeScalesUntilTheSizeSettlesALargeOneRasterisesAtOnce) {
  cache.get("red", 100, 100);
  // 4% bigger: drawn from the 100-pixel texture while it is on the move...
  nextFrame();
  EXPECT_EQ(cache.get("red", 104, 104)->w, 100);
  EXPECT_EQ(cache.rasterCount(), 1u);
  // ...and made exactly once it has stayed there a few frames.
  for (int i = 1; i < SvgTextures::kSteadyFrames; ++i) {
    nextFrame();
    cache.get("red", 104, 104);
  }
  EXPECT_EQ(cache.rasterCount(), 2u);
  EXPECT_EQ(cache.get("red", 104, 104)->w, 104);

  // Twice the size would blur: a new texture now, with room to grow.
  nextFrame();
  auto* big = cache.get("red", 208, 208);
  EXPECT_EQ(cache.rasterCount(), 3u);
  EXPECT_GE(big->w, 208);
  EXPECT_LE(big->w, 208 * SvgTextures::kHeadroom + 1);
  // Growing on into the headroom needs no new one.
  nextFrame();
  cache.get("red", 230, 230);
  EXPECT_EQ(cache.rasterCount(), 3u);
}

TEST_F(SpriteTextures, AStretchedSpriteCoversTheDrawnSizeBothWays) {
  // wide.svg is 2:1; drawn squashed into a square it must still cover 100 × 100.
  auto* t = cache.get("wide", 100, 100);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->w, 100);
  EXPECT_GE(t->h, 100);
  EXPECT_FLOAT_EQ(cache.aspect("wide"), 2.f);
}

TEST_F(SpriteTextures, UnusedTexturesAreFreed) {
  cache.get("red", 50, 50);
  cache.get("blue", 50, 50);
  EXPECT_EQ(cache.textureCount(), 2u);
  for (int i = 0; i < SvgTextures::kUnusedFrames + 60; ++i) {
    nextFrame();
    cache.get("blue", 50, 50);
  }
  EXPECT_EQ(cache.textureCount(), 1u);
}

TEST_F(SpriteTextures, NothingBelowOnePixel) {
  EXPECT_EQ(cache.get("red", 0.4f, 50), nullptr);
  EXPECT_EQ(cache.get("red", 50, 0), nullptr);
  EXPECT_EQ(cache.rasterCount(), 0u);
}

TEST_F(SpriteTextures, APictureThatCannotBeDrawnSaysWhyAndShowsTheMissingSign) {
  // Drawn on a worker thread: the reason must come back from there, and the worker's own
  // error state must not outlive it (the leak checker would report it).
  test::LogCapture log(true);
  auto* t = cache.get("broken", 64, 64);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->texture, nullptr);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0], "cannot rasterise sprite 'broken': no <svg> element");
}

// A rectangle in screen pixels (y down), as the render system hands meshes to the backend.
Mesh pixelRect(float x, float y, float w, float h, int screenHeight) {
  float bottom = static_cast<float>(screenHeight) - (y + h);
  Mesh m = rectMesh(Rect{{x, bottom}, {x + w, bottom + h}});
  for (Vertex& v : m.vertices) v.pos.y = static_cast<float>(screenHeight) - v.pos.y;
  return m;
}

TEST(SpriteCopies, ATextureWithinAPixelOfItsDrawnSizeIsCopiedOneToOne) {
  constexpr int kW = 160, kH = 120;
  auto backend = SdlBackend::offscreen(Content(kFixture), kW, kH);
  // Drawn at 100.4 × 60.24: its texture is rounded up to cover the sprite's shape.
  constexpr float kDrawnW = 100.4f, kDrawnH = 60.24f;
  const SvgTextures::Texture* t = backend->sprites().get("quarters", kDrawnW, kDrawnH);
  ASSERT_TRUE(t && t->texture);
  int tw = t->w, th = t->h;
  auto frame = [&](float x, float y, float w, float h) {
    ImageDraw d;
    d.sprite = "quarters";
    d.wholeSize = {kDrawnW, kDrawnH};
    d.mesh = pixelRect(x, y, w, h, kH);
    d.tint = {1, 1, 1, 1};
    backend->beginFrame({0, 0, 0, 1});
    backend->drawImage(d);
    Picture p = backend->readFrame().value_or(Picture{});
    backend->present();
    return p;
  };
  Picture exact = frame(10, 10, static_cast<float>(tw), static_cast<float>(th));
  struct Case {
    const char* what;
    float x, y, w, h;
    bool oneToOne;
  };
  const Case cases[] = {
      {"the size it was drawn for", 10, 10, kDrawnW, kDrawnH, true},
      {"a fraction under in both", 10, 10, tw - 0.6f, th - 0.9f, true},
      {"a fraction over in both", 10, 10, tw + 0.7f, th + 0.2f, true},
      {"at a fractional place: SDL's own rounding of it stays", 10.4f, 10.7f, tw - 0.5f, th - 0.5f,
       true},
      // A size changing (a scale tween borrows a texture) is still drawn at its size.
      {"more than a pixel over", 10, 10, tw + 2.5f, th + 1.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p = frame(c.x, c.y, c.w, c.h);
    ASSERT_EQ(p.width, kW);
    EXPECT_EQ(p.rgba == exact.rgba, c.oneToOne);
  }
}

TEST(TextTextures, TextIsMeasuredWrappedAndEmptyTextIsNothing) {
  auto backend = SdlBackend::offscreen(Content(kFixture), 64, 64);
  Vec2 hello = backend->measureText("Hello", 40, false, 0, TextAlign::Center);
  EXPECT_GT(hello.x, 40);
  EXPECT_GT(hello.y, 30);
  Vec2 longer = backend->measureText("Hello, world", 40, false, 0, TextAlign::Center);
  EXPECT_GT(longer.x, hello.x);
  EXPECT_NEAR(longer.y, hello.y, 1);
  Vec2 bigger = backend->measureText("Hello", 80, false, 0, TextAlign::Center);
  EXPECT_NEAR(bigger.x, 2 * hello.x, 4);
  // Wrapped at less than its width it takes two lines.
  Vec2 wrapped = backend->measureText("Hello, world", 40, false, static_cast<int>(longer.x * 0.7f),
                                      TextAlign::Center);
  EXPECT_LT(wrapped.x, longer.x);
  EXPECT_NEAR(wrapped.y, 2 * longer.y, longer.y * 0.3f);
  Vec2 lines = backend->measureText("one\ntwo", 40, false, 0, TextAlign::Left);
  EXPECT_GT(lines.y, 1.5f * hello.y);
  EXPECT_EQ(backend->measureText("", 40, false, 0, TextAlign::Center).x, 0);
}

// The longest text a Text holds, at the largest size, wrapped narrow or not, lays out in one
// texture of bounded size: it is drawn smaller, or left out (logged) when even the smallest
// size is too wide.
TEST(TextTextures, TheLargestTextFitsOneBoundedTexture) {
  auto backend = SdlBackend::offscreen(Content(kFixture), 64, 64);
  const std::string longest(Text::kMaxBytes, 'W');
  std::string lines;
  for (std::size_t i = 0; i + 1 < Text::kMaxLines; ++i) lines += "Wide words here\n";
  struct Case {
    const char* what;
    const std::string& text;
    int wrap;
    bool drawn;
  };
  const Case cases[] = {{"wrapped narrow", longest, 300, true},
                        {"many lines", lines, 0, true},
                        {"many lines wrapped", lines, 200, true},
                        {"one line over 8192 pixels at 4", longest, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log(true);
    Vec2 size =
        backend->measureText(c.text, TextTextures::kMaxPixels, false, c.wrap, TextAlign::Center);
    EXPECT_EQ(size.x > 0, c.drawn);
    EXPECT_EQ(log.hasErrorContaining("too large to draw at any size"), !c.drawn);
    EXPECT_LE(size.x, 8192);
    EXPECT_LE(size.y, 8192);
    EXPECT_LE(size.x * size.y, 8192.f * 2048);
  }
}

TEST(FontFile, CandidatesComeFromTheContentThenEachDataFolder) {
  Content content("/game");
  EXPECT_EQ(fontCandidates(content, "F.ttf", "/a:/b/"),
            (std::vector<std::string>{"/game/assets/fonts/F.ttf", "/a/fonts/truetype/dejavu/F.ttf",
                                      "/a/fonts/TTF/F.ttf", "/b/fonts/truetype/dejavu/F.ttf",
                                      "/b/fonts/TTF/F.ttf"}));
  auto defaults = fontCandidates(content, "F.ttf", "");
  EXPECT_NE(std::find(defaults.begin(), defaults.end(), "/usr/share/fonts/truetype/dejavu/F.ttf"),
            defaults.end());
}

TEST(FontFile, AFontShippedWithTheContentWinsAndTheSystemFontIsFound) {
  test::TempFolder dir;
  std::filesystem::create_directories(dir / "assets/fonts");
  test::TempFolder::write(dir / "assets/fonts/DejaVuSans.ttf", "not really a font");
  Content shipped(dir.path().string());
  EXPECT_EQ(findFontFile(shipped, kFontFile), shipped.fullPath("assets/fonts/DejaVuSans.ttf"));
  // The build machine has fonts-dejavu-core (tools/install-deps.sh).
  auto system = findFontFile(Content("/nowhere"), kFontFile);
  ASSERT_TRUE(system);
  EXPECT_TRUE(std::filesystem::exists(*system)) << *system;
}

}  // namespace
}  // namespace hw
