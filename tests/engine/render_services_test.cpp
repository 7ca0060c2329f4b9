// What engine services put on screen: a test banner, a full-screen test ad with its close
// box and "Test Ad" label (gone once closed), and the rate dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/device/device.h"
#include "engine/render/draw_services.h"
#include "engine/render/render_system.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/simulated_ads.h"
#include "support/test_gate.h"

namespace hw {
namespace {

// The colour the tests expect wherever no service draws over the game, so finding it at a pixel
// means nothing covers that spot.
const Color kSky{0xa5 / 255.f, 0xdd / 255.f, 0xf6 / 255.f, 1};

// Takes 0xRRGGBB and ignores higher bits; the shift binds tighter than the mask. 0xffd45e gives
// 255, 212 and 94, each over 255, and the result is opaque.
Color rgb(std::uint32_t hex) {
  return {(hex >> 16 & 255) / 255.f, (hex >> 8 & 255) / 255.f, (hex & 255) / 255.f, 1};
}
// What black laid over an opaque colour leaves: k = 0.55 is the colour under 45% black. Alpha
// stays 1.
Color scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, 1};
}
// Allows five steps of 255 in each channel and leaves alpha out. Sky and white still differ
// clearly, as their reds are 165 and 255.
bool near(Color a, Color b) {
  const float tol = 5 / 255.f;
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A world that draws, with the real ad art and a gate the test answers.
std::unique_ptr<Runtime> drawingRuntime(test::TestGate& gate, int width = 1280, int height = 720) {
  EngineConfig config;
  config.contentDir = HW_SOURCE_DIR;
  config.testDevice = true;
  config.screenWidth = width;
  config.screenHeight = height;
  auto runtime = std::make_unique<Runtime>(config);
  // The device is handed the address of the caller's gate, so the gate has to outlive the returned
  // runtime.
  runtime->world().system<Device>()->setLinkGate(&gate);
  return runtime;
}

// Shows the rate dialog through the gate.
void showRateDialog(RatePrompt& prompt, test::TestGate& gate) {
  // With all three thresholds at zero, a freshly made world already meets the conditions. A failed
  // ASSERT in this helper ends only the helper, and the calling test runs on.
  prompt.settings().minLaunches = 0;
  prompt.settings().minDays = 0;
  prompt.settings().minEvents = 0;
  ASSERT_TRUE(prompt.showIfConditionsMet());
  gate.pass();
  ASSERT_TRUE(prompt.isShowing());
}

class ServicesOnScreen : public ::testing::Test {
 protected:
  ServicesOnScreen() {
    runtime = drawingRuntime(gate);
    render = runtime->world().system<RenderSystem>();
    net = ads::simulatedAds(runtime->world());
    // ASSERT macros cannot be used in a constructor, so a missing network is passed over here and
    // each ad test checks net before using it.
    if (net) {
      net->setRequestConfiguration(ads::RequestConfiguration::forChildren());
      for (ads::AdFormat f : ads::kAllFormats) net->settings().of(f) = {1, 0.1, 0, 0, 0};
    }
  }
  // Runs one more frame and reads back what it drew; the picture is empty when the backend has
  // none to give.
  Picture frame() {
    runtime->frame();
    return render->backend().readFrame().value_or(Picture{});
  }
  // Declared before runtime so that it is destroyed after it. render and net are plain pointers
  // into the runtime's world and are not owned.
  test::TestGate gate;
  std::unique_ptr<Runtime> runtime;
  RenderSystem* render = nullptr;
  ads::SimulatedAdsNetwork* net = nullptr;
};

TEST_F(ServicesOnScreen, ABannerIsAWhiteStripAlongTheBottom) {
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(render->drawOffscreen());
  auto banner =
      net->createBannerView("banner", ads::AdSize::smartBanner(), ads::AdPosition::Bottom);
  banner->loadAd(ads::AdRequest::Builder().forChildren().build());
  // Loading takes simulated time, so the world has to run before the banner is in the overlay.
  runtime->runSeconds(0.5);
  ASSERT_EQ(net->overlay().banners.size(), 1u);
  Picture p = frame();
  // 50 dp on a 480 dp high screen: 112.5 units, 75 pixels.
  int white = 0;
  // Adds one for each near-white pixel of row 710. The strip covers rows 645 to 719, so this row
  // is well inside it and row 640, checked below, is just above. More than 1280 / 3 = 426 white
  // pixels are asked for, which leaves room for the banner's art.
  for (int x = 0; x < p.width; ++x) white += near(p.colorAt(x, 710), {1, 1, 1, 1});
  EXPECT_GT(white, p.width / 3) << "mostly white along the strip";
  EXPECT_TRUE(near(p.colorAt(640, 640), kSky)) << "nothing above it";
  banner->hide();
  p = frame();
  EXPECT_TRUE(near(p.colorAt(5, 710), kSky)) << "a hidden banner is not drawn";
}

TEST_F(ServicesOnScreen, AFullScreenAdCoversTheGameWithItsCloseBoxAndTestLabelUntilClosed) {
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(render->drawOffscreen());
  auto ad = net->createInterstitialAd("interstitial");
  ad->loadAd(ads::AdRequest::Builder().forChildren().build());
  runtime->runSeconds(0.5);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  Picture p = frame();
  auto shown = net->overlay().fullScreen;
  ASSERT_TRUE(shown);
  // The creative's colour has one more byte below its RRGGBB, and the shift drops it: 0x336699ff
  // becomes 0x336699, the form rgb() takes.
  Color backdrop = scaled(rgb(shown->creative.colour >> 8), 0.85f);
  EXPECT_TRUE(near(p.colorAt(20, 400), backdrop)) << "the ad's colour, a little darker, behind";
  EXPECT_TRUE(near(p.colorAt(210, 620), {1, 1, 1, 1})) << "the white card holding the ad";
  // Only asks that something other than the backdrop is drawn here, so the box's own colours may
  // change.
  EXPECT_FALSE(near(p.colorAt(1227, 53), backdrop)) << "the close box, top right";
  EXPECT_TRUE(near(p.colorAt(33, 47), rgb(0xffd45e))) << "the yellow Test Ad label, top left";
  ASSERT_TRUE(net->closeShownAd());
  p = frame();
  EXPECT_TRUE(near(p.colorAt(20, 400), kSky)) << "closed: the game again";
}

TEST_F(ServicesOnScreen, TheRateDialogDimsTheGameAndShowsItsPanelStarsAndButtons) {
  auto* prompt = runtime->world().system<RatePrompt>();
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(render->drawOffscreen());
  // A frame without the dialog comes first, so that the dimming of the same pixel later can only
  // come from the dialog.
  Picture p = frame();
  EXPECT_TRUE(near(p.colorAt(20, 20), kSky)) << "nothing while it is not showing";
  showRateDialog(*prompt, gate);
  p = frame();
  // Sky red falls from 165 to about 91, far outside the tolerance of near(), so an undimmed game
  // cannot pass.
  EXPECT_TRUE(near(p.colorAt(20, 20), scaled(kSky, 0.55f))) << "the game dimmed";
  EXPECT_TRUE(near(p.colorAt(327, 280), rgb(0xfff4e0))) << "the cream panel";
  EXPECT_TRUE(near(p.colorAt(640, 80), rgb(0xffd45e))) << "the middle star";
  EXPECT_TRUE(near(p.colorAt(493, 350), rgb(0x5fb85a))) << "the green Rate now button";
  prompt->choose(RateChoice::Later);
  p = frame();
  EXPECT_TRUE(near(p.colorAt(20, 20), kSky)) << "answered: gone";
}

// Measures text with the real backend and keeps what would be drawn.
struct TextRecorder final : RenderBackend {
  explicit TextRecorder(RenderBackend& measurer) : real(measurer) {}
  struct Drawn {
    std::string text;
    Rect pixels;  // the block
    Vec2 line;    // the words on one line
  };
  bool drawsPictures() const override { return true; }
  PixelSize outputSize() const override { return real.outputSize(); }
  void defineArt(std::string_view, const std::function<std::string()>&) override {}
  float spriteAspect(std::string_view) override { return 0; }
  // Passed on to the real backend, so that the dialog is laid out with the text sizes it has on
  // screen.
  Vec2 measureText(std::string_view text, int pixelSize, bool bold, int wrapPixels,
                   TextAlign align) override {
    return real.measureText(text, pixelSize, bold, wrapPixels, align);
  }
  void beginFrame(Color) override {}
  void drawImage(const ImageDraw&) override {}
  void drawText(const TextDraw& d) override {
    // Grows a box around the corners in whatever order they come. It starts at the first corner
    // and not at zero, which would stretch the box to the screen's origin.
    Rect r{d.quad.vertices[0].pos, d.quad.vertices[0].pos};
    for (const Vertex& v : d.quad.vertices) {
      r.min = {std::min(r.min.x, v.pos.x), std::min(r.min.y, v.pos.y)};
      r.max = {std::max(r.max.x, v.pos.x), std::max(r.max.y, v.pos.y)};
    }
    // The block is as wide as the wrap; the words on one line take this much of it.
    const Vec2 line = real.measureText(d.text, d.pixelSize, d.bold, 0, d.align);
    // The text is copied because d only holds a view of it, and the records are read after the
    // drawing is over.
    texts.push_back({std::string(d.text), r, line});
  }
  std::optional<Picture> readFrame() override { return std::nullopt; }
  bool saveFrame(const std::string&) override { return false; }
  void present() override {}
  bool saveLastFrame(const std::string&) override { return false; }

  // Borrowed, so the render system that owns the backend must outlive the recorder.
  RenderBackend& real;
  std::vector<Drawn> texts;
};

// The buttons keep their size in screen units while fonts are drawn in whole pixels, and a
// settings file may bring longer words: each label must stay on its button, clear of its ends.
TEST(RateDialogLabels, FitInsideTheirButtonsWithAMarginOnEveryScreenShape) {
  struct Case {
    int width, height;  // 4:3, 16:9, 19.5:9
    const char* decline;
  };
  const Case cases[] = {{1024, 768, "No, thanks"},
                        {1280, 720, "No, thanks"},
                        {2340, 1080, "No, thanks"},
                        {1280, 720, "Nein, danke sehr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.decline);
    test::TestGate gate;
    auto runtime = drawingRuntime(gate, c.width, c.height);
    auto* render = runtime->world().system<RenderSystem>();
    ASSERT_TRUE(render->drawOffscreen());
    auto* prompt = runtime->world().system<RatePrompt>();
    prompt->settings().declineLabel = c.decline;
    showRateDialog(*prompt, gate);
    TextRecorder recorder(render->backend());
    // Called directly with the recorder in the backend's place, so the label positions are
    // collected without running a frame.
    drawRateDialog(*prompt, ScreenSize{c.width, c.height}, recorder);

    // Pixels per screen unit. The screen is 1080 units high in every shape and only its width
    // varies: 1280 × 720 gives 0.667 and 1920 units, 1024 × 768 gives 0.711 and 1440 units.
    const float ppu = c.height / 1080.f;
    const RatePromptLayout l = ratePromptLayout({c.width / ppu, 1080});
    const RatePromptSettings& s = prompt->settings();
    const std::pair<const std::string&, Rect> buttons[] = {
        {s.rateLabel, l.rate}, {s.laterLabel, l.later}, {s.declineLabel, l.decline}};
    for (const auto& [label, units] : buttons) {
      SCOPED_TRACE(label);
      const TextRecorder::Drawn* drawn = nullptr;
      // Keeps the last match, as a pointer into recorder.texts; drawing more text while it is in
      // use could move the records.
      for (const auto& t : recorder.texts)
        if (t.text == label) drawn = &t;
      ASSERT_NE(drawn, nullptr);
      // The button in pixels (y down), and the clear space a finger-sized button needs.
      const Rect button{{c.width / 2.f + units.min.x * ppu, c.height / 2.f - units.max.y * ppu},
                        {c.width / 2.f + units.max.x * ppu, c.height / 2.f - units.min.y * ppu}};
      const float margin = 0.15f * units.height() * ppu;
      const Rect& block = drawn->pixels;
      // Compared with the height of the same words measured unwrapped; the one pixel allows for
      // rounding, while a second line would add far more.
      EXPECT_LE(block.height(), drawn->line.y + 1) << "one line, not wrapped";
      // The ends of the words are worked out from the block's centre and the one-line width, as
      // the block's own edges only show the wrap width.
      EXPECT_GE(block.centre().x - drawn->line.x / 2, button.min.x + margin);
      EXPECT_LE(block.centre().x + drawn->line.x / 2, button.max.x - margin);
      EXPECT_GE(block.min.y, button.min.y);
      EXPECT_LE(block.max.y, button.max.y);
      // A lower bound is needed because a label shrunk to a speck would pass every check above.
      EXPECT_GE(block.height(), 0.15f * button.height()) << "not shrunk to nothing";
    }
  }
}

}  // namespace
}  // namespace hw
