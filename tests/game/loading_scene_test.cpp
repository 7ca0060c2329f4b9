// The loading screen on a fixture scene: the two linear halves of the bar in game time, the
// interstitial offered at half bar (shown when loaded, else a load started), the native-ad
// canvas, the banner hidden once or twice by target, the caption, and the next button.
#include "game/shell/loading_scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/device/reachability.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_network.h"
#include "support/log_capture.h"
#include "support/shell_world.h"

namespace hw {
namespace {

using ads::AdFormat;

// Times given to at() count from loadFrame_. A test that opens the loading screen without
// toLoading() must set loadFrame_ itself right after go(1).
class LoadingSceneTest : public test::ShellWorld {
 protected:
  // Home (the managers start and the ads initialize and preload), then the loading screen.
  void toLoading(int target, double secondsAtHome = 2) {
    boot(0);
    seconds(secondsAtHome);
    // Stored before the scene opens, so the screen has its target from its first frame.
    LoadingScene::sceneInd = target;
    go(1);
    loadFrame_ = world().time().frameCount;
  }
  // Runs until `s` seconds of game time have passed since the loading screen started.
  void at(double s) {
    // Turns seconds into frames at 60 a second, with 0.5 added to round; the minus 1 counts the
    // starting frame as the first. at(1.95) gives 117, so it stops at loadFrame_ + 116. A time
    // already passed runs nothing, so calls must go forward.
    auto target = loadFrame_ + static_cast<std::uint64_t>(s * 60 + 0.5) - 1;
    while (world().time().frameCount < target) frames(1);
  }
  ads::SimulatedAdsNetwork& net() { return *ads::simulatedAds(world()); }
  AdsNetwork& ads() { return *AdsNetwork::instance; }
  float fill() { return obj("Canvas/Bar").getComponent<Image>()->fillAmount(); }
  bool nextShown() { return obj("Canvas/Next").activeSelf(); }
  bool nativeCanvasOn() { return ads().nativeAdCanvas->enabled(); }
  // Counts the requests made so far, including the preload at home, and not the loads that came
  // back.
  std::size_t interstitialLoads() {
    auto& l = net().loads();
    return static_cast<std::size_t>(std::count_if(
        l.begin(), l.end(), [](auto& r) { return r.format == AdFormat::Interstitial; }));
  }
  std::uint64_t loadFrame_ = 0;
};

TEST_F(LoadingSceneTest, BarFillsInTwoLinearHalvesThenTheNextButtonShows) {
  toLoading(2);
  EXPECT_TRUE(nativeCanvasOn());
  EXPECT_NEAR(fill(), 0, 0.01) << "the authored 0.3 is reset to empty";
  EXPECT_FALSE(nextShown());
  struct Point {
    double at, fill;
    bool next;
  };
  // Both halves fill at 0.25 a second: 1.9 s gives 0.475 and 2.5 s gives 0.625. The last point
  // lies just past 4 s, where the bar is full and the button appears.
  for (Point p : {Point{1.0, 0.25, false}, Point{1.9, 0.475, false}, Point{2.5, 0.625, false},
                  Point{3.0, 0.75, false}, Point{3.9, 0.975, false}, Point{4.05, 1.0, true}}) {
    at(p.at);
    EXPECT_NEAR(fill(), p.fill, 0.01) << "at " << p.at << " s";
    EXPECT_EQ(nextShown(), p.next) << "at " << p.at << " s";
  }
  EXPECT_TRUE(nativeCanvasOn()) << "the native ad stays up while the bar fills";
}

TEST_F(LoadingSceneTest, LoadedInterstitialIsShownAtHalfBarAndTheBarGoesOnBehindIt) {
  toLoading(2);
  ASSERT_TRUE(ads().interstitial && ads().interstitial->isLoaded()) << "preloaded at home";
  // 1.95 and 2.05 lie three frames either side of half bar at 2 s, which pins the moment of the
  // offer.
  at(1.95);
  EXPECT_TRUE(net().shown().empty());
  at(2.05);
  EXPECT_EQ(net().shown(), (std::vector<AdFormat>{AdFormat::Interstitial}));
  at(3.0);
  EXPECT_TRUE(net().fullScreenShowing());
  EXPECT_NEAR(fill(), 0.75, 0.01) << "the bar does not wait for the ad";
  at(4.05);
  EXPECT_TRUE(nextShown());
}

TEST_F(LoadingSceneTest, NoInterstitialReadyRestartsTheLoadThatServesTheNextScreen) {
  boot(0);
  // Set before time runs at home. One second there and 2 s to half bar make about 3 s, well short
  // of the 6 s the load takes.
  net().settings().of(AdFormat::Interstitial).latency = 6;  // the preload is still out
  seconds(1);
  LoadingScene::sceneInd = 2;
  go(1);
  loadFrame_ = world().time().frameCount;
  at(1.95);
  ASSERT_EQ(interstitialLoads(), 1u);
  at(2.05);
  ASSERT_EQ(interstitialLoads(), 2u) << "restarted at half bar";
  EXPECT_EQ(net().loads().back().unitId, "inter-A") << "for the same id";
  EXPECT_TRUE(net().shown().empty()) << "nothing to show on this screen";
  at(4.05);
  EXPECT_TRUE(nextShown()) << "same schedule without an ad";

  // The load restarted at about 2 s is due at about 8 s; this run ends at about 10 s.
  seconds(6);  // the restarted load comes back
  ASSERT_TRUE(ads().interstitial->isLoaded());
  obj("Loader").getComponent<LoadingScene>()->next();
  frames(1);
  LoadingScene::sceneInd = 2;
  go(1);
  loadFrame_ = world().time().frameCount;
  at(2.05);
  EXPECT_EQ(net().shown(), (std::vector<AdFormat>{AdFormat::Interstitial}))
      << "shown on the next loading screen";
}

struct BannerCase {
  int target;
  bool hiddenAgainAtTheEnd;
};

class LoadingSceneBanner : public LoadingSceneTest,
                           public testing::WithParamInterface<BannerCase> {};

TEST_P(LoadingSceneBanner, BannerIsHiddenAtStartAndAgainAtTheEndOnlyForLevels) {
  toLoading(GetParam().target);
  EXPECT_EQ(ads().statusOfBanner, BannerStatus::Hide) << "hidden at start";
  // The first hide has already left Hide here, so a second one could not be seen without changing
  // the value.
  ads().statusOfBanner = BannerStatus::Show;  // a probe for a second hide
  at(4.05);
  ASSERT_TRUE(nextShown());
  EXPECT_EQ(ads().statusOfBanner,
            GetParam().hiddenAgainAtTheEnd ? BannerStatus::Hide : BannerStatus::Show);
}

// Targets 1 and 2 sit on either side of the change: from 2 on, the listed targets get the second
// hide.
INSTANTIATE_TEST_SUITE_P(Table, LoadingSceneBanner,
                         testing::Values(BannerCase{0, false}, BannerCase{1, false},
                                         BannerCase{2, true}, BannerCase{11, true}));

TEST_F(LoadingSceneTest, CaptionSaysLoadingAdOnlyWithANetwork) {
  toLoading(2);
  EXPECT_EQ(obj("Canvas/Caption").getComponent<Text>()->text(), "LOADING AD...");
}

// "LOADING AD..." goes once the ad it announces has been closed, or when the bar is full
// (with no ad, or one still on screen): it never stands under the next button.
TEST_F(LoadingSceneTest, TheLoadingAdCaptionGoesOnceTheAdClosedOrTheBarIsFull) {
  toLoading(2);
  Object& caption = obj("Canvas/Caption");
  at(2.5);
  ASSERT_TRUE(net().fullScreenShowing());
  EXPECT_TRUE(caption.activeSelf()) << "while the ad shows";
  ASSERT_TRUE(net().closeShownAd());
  frames(1);
  EXPECT_FALSE(caption.activeSelf()) << "the ad has closed";
  EXPECT_FALSE(nextShown());

  toLoading(2);  // an ad shows again and stays up
  Object& again = obj("Canvas/Caption");
  at(3.9);
  ASSERT_TRUE(net().fullScreenShowing());
  EXPECT_TRUE(again.activeSelf());
  at(4.05);
  EXPECT_FALSE(again.activeSelf()) << "the bar is full";
}

TEST_F(LoadingSceneTest, OfflineCaptionKeepsItsAuthoredTextAndTheScheduleHolds) {
  boot(0);
  world().system<Reachability>()->set(NetworkReachability::NotReachable);
  LoadingScene::sceneInd = 2;
  go(1);
  loadFrame_ = world().time().frameCount;
  EXPECT_EQ(obj("Canvas/Caption").getComponent<Text>()->text(), "PLEASE WAIT");
  at(4.05);
  EXPECT_TRUE(nextShown());
  EXPECT_TRUE(obj("Canvas/Caption").activeSelf()) << "only the ad's caption goes";
}

TEST_F(LoadingSceneTest, BarStandsStillWhileTimeIsPaused) {
  toLoading(2);
  at(1.0);
  world().setTimeScale(0);
  // Five seconds' worth of frames pass while game time stands still. at() counts frames, so it
  // would be wrong from here on.
  frames(300);
  EXPECT_NEAR(fill(), 0.25, 0.01);
  EXPECT_FALSE(nextShown());
  EXPECT_TRUE(net().shown().empty()) << "half bar not reached";
  world().setTimeScale(1);
  // Three seconds of bar were left after the pause at 1 s; the five extra frames carry it past the
  // end.
  frames(60 * 3 + 5);
  EXPECT_TRUE(nextShown());
}

TEST_F(LoadingSceneTest, NextHidesTheNativeAdAndOpensTheStoredSceneEachPress) {
  toLoading(3);
  at(4.05);
  auto* loader = obj("Loader").getComponent<LoadingScene>();
  test::LogCapture log(true);
  // The change of scene is only pending until the next frame, so loader can still be pressed a
  // second time below.
  loader->next();
  EXPECT_FALSE(nativeCanvasOn());
  EXPECT_EQ(world().pendingScene(), 3);
  EXPECT_TRUE(log.has("loading screen: next opens scene 3")) << "which scene, for bug reports";
  ads().ShowNativeAd();
  loader->next();
  EXPECT_FALSE(nativeCanvasOn()) << "a second press hides it again";
  EXPECT_EQ(world().pendingScene(), 3) << "and asks for the same scene";
  frames(1);
  EXPECT_EQ(world().sceneIndex(), 3);
}

// A target the build list lacks (a level not built yet) would strand the child on a full bar.
TEST_F(LoadingSceneTest, NextToASceneNotBuiltLogsItAndGoesHome) {
  toLoading(42);
  at(4.05);
  ASSERT_TRUE(nextShown());
  test::LogCapture log(true);
  // The missing scene is noticed at the press, not when the target was stored: the error is logged
  // at once and one frame later scene 0 is open.
  obj("Loader").getComponent<LoadingScene>()->next();
  EXPECT_FALSE(nativeCanvasOn());
  EXPECT_TRUE(
      log.hasErrorContaining("scene 42 is not in the build list; the loading screen goes home"));
  frames(1);
  EXPECT_EQ(world().sceneIndex(), 0);
}

}  // namespace
}  // namespace hw
