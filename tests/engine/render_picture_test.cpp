// Draws small fixture scenes headless and checks the picture at points where things must and
// must not be: sprites and their layers, a turned sprite, UI over sprites, tint and alpha, a
// half-filled bar, a radial fill, a mask, text, aspect fitting, and the screen's sides.
#include <gtest/gtest.h>

#include <cmath>

#include "app/runtime.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite_renderer.h"
#include "support/log_capture.h"
#include "support/render_fixture.h"

namespace hw {
namespace {

// Takes channels of 0 to 255, so that expected colours read like the hex values of the art; alpha
// is always 1.
Color rgb(int r, int g, int b) {
  return {r / 255.f, g / 255.f, b / 255.f, 1};
}

// Compares with a tolerance of 4 steps out of 255 per channel, which leaves room for rounding in
// tinting and blending. Alpha is not compared, so a match says nothing about how opaque the pixel
// is.
bool near(Color a, Color b) {
  const float tol = 4 / 255.f;
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Gives the channels back on the 0 to 255 scale for failure messages. They are rounded, not cut
// off, since a value such as 224 / 255.f times 255 may land just under 224.
std::string describe(Color c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

// Boots a fixture scene and draws its first frame at the given screen size.
Picture drawScene(int scene, int width = 1280, int height = 720) {
  Runtime runtime(test::renderFixtureConfig());
  auto* render = runtime.world().system<RenderSystem>();
  EXPECT_NE(render, nullptr);
  // ASSERT_ macros return nothing and so cannot be used in a function returning a Picture; the
  // null pointer is reported above and an empty picture goes back instead.
  if (!render) return {};
  // The backend must be in place before the frame runs, because the picture is read from it
  // afterwards.
  render->setBackend(SdlBackend::offscreen(Content(test::kRenderFixture), width, height));
  EXPECT_TRUE(runtime.boot(scene));
  runtime.frame();
  auto picture = render->backend().readFrame();
  EXPECT_TRUE(picture.has_value());
  // A failed read ends as an empty picture, which the callers' checks of its width turn into a
  // stop before they sample points.
  return picture.value_or(Picture{});
}

// Counts the pixels that near() accepts, so the tolerance holds here too; each comparison adds 0
// or 1.
std::size_t count(const Picture& p, Color c) {
  std::size_t n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += near(p.colorAt(x, y), c);
  return n;
}

TEST(RenderPicture, EachKindOfDrawingLandsWhereItMustAndNowhereElse) {
  Picture p = drawScene(0);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  const Color red = rgb(0xe0, 0x30, 0x30), green = rgb(0x20, 0xb0, 0x40),
              blue = rgb(0x20, 0x40, 0xe0);
  struct Case {
    const char* what;
    int x, y;
    Color expected;
  };
  // Points are screen pixels at 1280 × 720. Many come in pairs, one where the colour must be and
  // one close by where it must not. The radial samples lie 25 pixels either way from (1040, 393),
  // and just the top right one may be filled. Half-transparent black leaves half of each sky
  // channel, hence (83, 111, 123).
  const Case cases[] = {
      {"sprite", 200, 120, red},
      {"beside the sprite", 180, 160, test::kSky},
      {"Foreground sprite over a later Background one", 440, 160, green},
      {"turned sprite lies across", 605, 160, red},
      {"turned sprite is no longer tall", 640, 130, test::kSky},
      {"UI image over a Foreground sprite", 1040, 160, blue},
      {"the sprite around the smaller image", 1000, 120, red},
      {"tinted white image", 240, 393, rgb(0x20, 0xa0, 0xa0)},
      {"half-transparent black over the sky", 440, 393, rgb(83, 111, 123)},
      {"filled half of the bar", 560, 393, green},
      {"empty half of the bar", 720, 393, test::kSky},
      {"radial quarter: top right", 1065, 368, blue},
      {"radial quarter: not top left", 1015, 368, test::kSky},
      {"radial quarter: not bottom right", 1065, 418, test::kSky},
      {"inside the mask", 240, 593, red},
      {"the image outside its mask", 200, 593, test::kSky},
      {"the text's panel", 505, 558, rgb(0x30, 0x30, 0x40)},
      {"a wide sprite fitted in a square: middle", 1040, 593, rgb(0xff, 0x88, 0x00)},
      {"a wide sprite fitted in a square: above", 1040, 560, test::kSky},
      {"an inactive image", 840, 593, test::kSky},
      {"a sprite over Background particles", 840, 160, red},
      {"the particles around it", 826, 160, green},
      {"beyond the particles", 870, 160, test::kSky},
  };
  // Expectations rather than assertions, so that one run lists all the wrong points.
  for (const Case& c : cases)
    EXPECT_TRUE(near(p.colorAt(c.x, c.y), c.expected))
        << c.what << " at (" << c.x << ", " << c.y << "): got " << describe(p.colorAt(c.x, c.y))
        << ", want " << describe(c.expected);

  // The text: white strokes inside its panel (500..780 × 553..633), none on the sky below.
  int white = 0;
  // Blended edge pixels of the letters fall outside the tolerance and are not counted, so the
  // bounds below are loose ones.
  for (int y = 553; y < 633; ++y)
    for (int x = 500; x < 780; ++x) white += near(p.colorAt(x, y), rgb(255, 255, 255));
  EXPECT_GT(white, 300) << "the word is drawn";
  // The panel has 280 × 80 = 22400 pixels, so the limit is 7466: a filled box would go far over
  // it.
  EXPECT_LT(white, 280 * 80 / 3) << "only strokes, not a white box";
}

// The sprite has a different colour in each quarter, so any mirror or turn shows up as a distinct
// arrangement of the four.
TEST(RenderPicture, MirrorsAndTurnsShowTheRightQuarterInEachCorner) {
  Picture p = drawScene(0);
  ASSERT_EQ(p.width, 1280);
  const Color R = rgb(0xe0, 0x30, 0x30), B = rgb(0x20, 0x40, 0xe0), G = rgb(0x20, 0xb0, 0x40),
              O = rgb(0xff, 0x88, 0x00);
  struct Case {
    const char* what;
    int centreX;
    Color topLeft, topRight, bottomLeft, bottomRight;
  };
  // A half turn about y looks the same as flipX, and flipX together with a scale of -1 cancels out
  // to the plain order. A half turn about z swaps both diagonals.
  const Case cases[] = {
      {"plain", 80, R, B, G, O},
      {"flipX", 267, B, R, O, G},
      {"scale x -1", 453, B, R, O, G},
      {"scale y -1", 640, G, O, R, B},
      {"turned 180 about z", 827, O, G, B, R},
      {"turned 180 about y", 1013, B, R, O, G},
      {"flipX and scale x -1", 1200, R, B, G, O},
  };
  for (const Case& c : cases) {
    // Offsets from the sprite's centre into its quarters: for the plain one at x 80 the samples
    // are (55, 45), (105, 45), (55, 75) and (105, 75).
    const int dx = 25, dy = 15, y = 60;
    EXPECT_TRUE(near(p.colorAt(c.centreX - dx, y - dy), c.topLeft)) << c.what << ": top left";
    EXPECT_TRUE(near(p.colorAt(c.centreX + dx, y - dy), c.topRight)) << c.what << ": top right";
    EXPECT_TRUE(near(p.colorAt(c.centreX - dx, y + dy), c.bottomLeft)) << c.what << ": bottom left";
    EXPECT_TRUE(near(p.colorAt(c.centreX + dx, y + dy), c.bottomRight))
        << c.what << ": bottom right";
  }
}

TEST(RenderPicture, WiderScreensShowMoreAtTheSidesNarrowerLess) {
  // "Inside" sits at x 800 (in the 1920-wide reference), "Beyond" at x 1100 (outside it).
  struct Case {
    const char* screen;
    int width, height;
    bool insideShows, beyondShows;
  };
  // At 2/3 pixel per unit, half of 1280 pixels is 960 units: the piece at 800 (770 to 830) shows,
  // the one at 1100 (1070 to 1130) does not. Half of 1560 is 1170 units, enough for both; half of
  // 960 is 720, too little for either.
  const Case cases[] = {
      {"16:9", 1280, 720, true, false},
      {"19.5:9", 1560, 720, true, true},
      {"4:3", 960, 720, false, false},
  };
  for (const Case& c : cases) {
    Picture p = drawScene(1, c.width, c.height);
    // Stops before counting: in an empty picture a piece expected to be hidden would pass with its
    // count of 0.
    ASSERT_EQ(p.width, c.width) << c.screen;
    // 60 units square at 2/3 pixel per unit: 40 × 40 pixels.
    EXPECT_EQ(count(p, rgb(0xe0, 0x30, 0x30)), c.insideShows ? 1600u : 0u) << c.screen;
    EXPECT_EQ(count(p, rgb(0x20, 0x40, 0xe0)), c.beyondShows ? 1600u : 0u) << c.screen;
  }
}

// The red square is 80 pixels wide around x 640, so its left edge is at 600; the samples at 602
// and 598 straddle it. The pixel counts then fix the zoom, and hold only while the blue square
// does not cover the red one.
TEST(RenderPicture, TheMainCameraPlacesAndZoomsSpritesAndUiAlike) {
  Picture p = drawScene(2);
  const Color red = rgb(0xe0, 0x30, 0x30), blue = rgb(0x20, 0x40, 0xe0);
  EXPECT_TRUE(near(p.colorAt(640, 360), red));
  EXPECT_TRUE(near(p.colorAt(602, 360), red));
  EXPECT_TRUE(near(p.colorAt(598, 360), test::kSky));
  EXPECT_EQ(count(p, red), 80u * 80u);
  // The UI goes through the same view (presses find it there): 100 units up is 133 pixels.
  EXPECT_TRUE(near(p.colorAt(640, 227), blue));
  // Blue is centred at y 227, which is 360 - 133, so its 40 rows end well above the red square's
  // top at 320.
  EXPECT_EQ(count(p, blue), 40u * 40u);
}

TEST(RenderPicture, ParticlesInsideACanvasAreDrawnAmongItsGraphics) {
  Picture p = drawScene(3);
  const Color red = rgb(0xe0, 0x30, 0x30), green = rgb(0x20, 0xb0, 0x40),
              blue = rgb(0x20, 0x40, 0xe0);
  struct Case {
    const char* what;
    int x, y;  // 2/3 pixel per unit around the centre (640, 360)
    Color expected;
  };
  // The points lie 133 pixels, or 200 units, from the centre: left, right and up. The second and
  // third share one image, sampled at the particles and 50 pixels beside them.
  const Case cases[] = {
      {"world particles stay under the UI", 507, 360, blue},
      {"canvas particles over the image before them", 773, 360, green},
      {"the image around them", 773 + 50, 360, blue},
      {"canvas particles under the image after them", 640, 227, red},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(near(p.colorAt(c.x, c.y), c.expected))
        << c.what << ": got " << describe(p.colorAt(c.x, c.y)) << ", want " << describe(c.expected);
}

TEST(RenderPicture, ARawImageShowsPixelsMadeAtRunTime) {
  // A native ad's icon arrives as pixels: 2 × 2, 0xRRGGBBAA, rows from the top.
  Runtime runtime(test::renderFixtureConfig());
  // No scene is booted here: the object is made directly in the world, and the frame below draws
  // just that.
  auto* render = runtime.world().system<RenderSystem>();
  ASSERT_TRUE(render->drawOffscreen());
  Object* o = runtime.world().createObject("Icon");
  auto* raw = o->addComponent<RawImage>();
  raw->size = {300, 300};
  raw->setTexture(Texture::generated(
      "icon", Pixels{2, 2, {0xe03030ffu, 0x2040e0ffu, 0x20b040ffu, 0xffffff80u}}));
  runtime.frame();
  auto p = render->backend().readFrame();
  ASSERT_TRUE(p);
  // 300 units: 200 pixels around (640, 360); sample the middle of each quarter.
  EXPECT_TRUE(near(p->colorAt(590, 310), rgb(0xe0, 0x30, 0x30))) << "top left";
  EXPECT_TRUE(near(p->colorAt(690, 310), rgb(0x20, 0x40, 0xe0))) << "top right";
  EXPECT_TRUE(near(p->colorAt(590, 410), rgb(0x20, 0xb0, 0x40))) << "bottom left";
  // The last pixel's alpha is 0x80, or 128 of 255, so the expected colour is the sky moved that
  // share of the way to white.
  Color halfWhite = lerp(test::kSky, Color{1, 1, 1, 1}, 128 / 255.f);
  EXPECT_TRUE(near(p->colorAt(690, 410), halfWhite)) << "bottom right, half transparent";
}

TEST(RenderPicture, AnUnknownSpriteIsDrawnAsTheMissingArtAndReportedOnce) {
  // Set up before the runtime, so that errors logged from its start onwards are captured.
  test::LogCapture log(true);
  Runtime runtime(test::renderFixtureConfig());
  auto* render = runtime.world().system<RenderSystem>();
  ASSERT_TRUE(render->drawOffscreen());
  Object* o = runtime.world().createObject("Lost");
  auto* s = o->addComponent<SpriteRenderer>();
  s->setSprite({"no_such_sprite"});
  s->size = {300, 300};
  runtime.frame();
  // The second frame draws the same unknown sprite again; without it, a report repeated on every
  // frame would go unnoticed.
  runtime.frame();
  auto p = render->backend().readFrame();
  ASSERT_TRUE(p);
  // 300 units are 200 pixels, so the sprite starts at x 540 and this sample is 20 pixels inside.
  // Any colour but the sky's will do, which leaves the placeholder's look free to change.
  EXPECT_FALSE(near(p->colorAt(640 - 80, 360), test::kSky)) << "a placeholder is drawn";
  EXPECT_EQ(std::count_if(log.errors.begin(), log.errors.end(),
                          [](const std::string& e) {
                            // Matches part of the message, so the wording around it may change,
                            // but the sprite's name must stay in it.
                            return e.find("missing sprite 'no_such_sprite'") != std::string::npos;
                          }),
            1);
}

}  // namespace
}  // namespace hw
