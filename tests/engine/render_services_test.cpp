// What engine services put on screen: a test banner, a full-screen test ad with its close
// box and "Test Ad" label (gone once closed), and the rate dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "app/runtime.h"
#include "engine/render/render_system.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/simulated_ads.h"

namespace hw {
namespace {

const Color kSky{0xa5 / 255.f, 0xdd / 255.f, 0xf6 / 255.f, 1};

// Takes 0xRRGGBB and masks each channel, so higher bits are dropped: 0xffd45e gives 255, 212 and
// 94 over 255, with full alpha.
Color rgb(std::uint32_t hex) {
  return {(hex >> 16 & 255) / 255.f, (hex >> 8 & 255) / 255.f, (hex & 255) / 255.f, 1};
}
// Darkens a colour as a black layer of opacity 1 - k over it would. Alpha is set to 1 rather than
// scaled.
Color scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, 1};
}
// Each channel may be off by 5 steps of 255, which leaves room for rounding in blending. Alpha is
// not compared.
bool near(Color a, Color b) {
  const float tol = 5 / 255.f;
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class ServicesOnScreen : public ::testing::Test {
 protected:
  // ASSERT macros cannot be used in a constructor, so a null net is let through here and the ad
  // tests check for it first.
  ServicesOnScreen() {
    EngineConfig config;
    config.contentDir = HW_SOURCE_DIR;  // the real ad art
    config.testDevice = true;
    runtime = std::make_unique<Runtime>(config);
    render = runtime->world().system<RenderSystem>();
    net = ads::simulatedAds(runtime->world());
    if (net) {
      net->setRequestConfiguration(ads::RequestConfiguration::forChildren());
      for (ads::AdFormat f : ads::kAllFormats) net->settings().of(f) = {1, 0.1, 0, 0, 0};
    }
  }
  // The tests call drawOffscreen() before this so that there are pixels to read back. A failed
  // read becomes an empty Picture.
  Picture frame() {
    runtime->frame();
    return render->backend().readFrame().value_or(Picture{});
  }
  std::unique_ptr<Runtime> runtime;
  // This and net are borrowed pointers obtained through the world of runtime, so neither may be
  // used once runtime is gone.
  RenderSystem* render = nullptr;
  ads::SimulatedAdsNetwork* net = nullptr;
};

TEST_F(ServicesOnScreen, ABannerIsAWhiteStripAlongTheBottom) {
  ASSERT_NE(net, nullptr);
  ASSERT_TRUE(render->drawOffscreen());
  auto banner =
      net->createBannerView("banner", ads::AdSize::smartBanner(), ads::AdPosition::Bottom);
  banner->loadAd(ads::AdRequest::Builder().forChildren().build());
  runtime->runSeconds(0.5);
  ASSERT_EQ(net->overlay().banners.size(), 1u);
  Picture p = frame();
  // 50 dp on a 480 dp high screen: 112.5 units, 75 pixels.
  int white = 0;
  // On a picture 720 pixels high the strip covers rows 645 to 719, so row 710 lies inside it and
  // row 640, checked next, just above. Asking for a third of the width leaves room for art that is
  // not white.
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
  // The creative's colour has one more byte below its 24 colour bits; the shift drops it and
  // leaves the 0xRRGGBB that rgb() takes.
  Color backdrop = scaled(rgb(shown->creative.colour >> 8), 0.85f);
  EXPECT_TRUE(near(p.colorAt(20, 400), backdrop)) << "the ad's colour, a little darker, behind";
  EXPECT_TRUE(near(p.colorAt(210, 620), {1, 1, 1, 1})) << "the white card holding the ad";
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
  Picture p = frame();
  EXPECT_TRUE(near(p.colorAt(20, 20), kSky)) << "nothing while it is not showing";
  // With these three minimums at 0, a freshly started runtime can meet the conditions without any
  // earlier use.
  prompt->settings().minLaunches = 0;
  prompt->settings().minDays = 0;
  prompt->settings().minEvents = 0;
  ASSERT_TRUE(prompt->showIfConditionsMet());
  p = frame();
  // Sky is 165, 221, 246; times 0.55 that is about 91, 122 and 135, far outside the tolerance
  // around the undimmed colour.
  EXPECT_TRUE(near(p.colorAt(20, 20), scaled(kSky, 0.55f))) << "the game dimmed";
  EXPECT_TRUE(near(p.colorAt(327, 280), rgb(0xfff4e0))) << "the cream panel";
  EXPECT_TRUE(near(p.colorAt(640, 80), rgb(0xffd45e))) << "the middle star";
  EXPECT_TRUE(near(p.colorAt(493, 350), rgb(0x5fb85a))) << "the green Rate now button";
  prompt->choose(RateChoice::Later);
  p = frame();
  EXPECT_TRUE(near(p.colorAt(20, 20), kSky)) << "answered: gone";
}

}  // namespace
}  // namespace hw
