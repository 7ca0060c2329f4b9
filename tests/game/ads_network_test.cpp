// The ad manager on a small home scene over the simulated ads network: creation and copies,
// start-up with the offline retry in real time, banner visibility, the interstitial
// rotation, the native-ad panel and its canvas, the store link, and every log line.
#include "game/ads/ads_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/device/device.h"
#include "engine/device/reachability.h"
#include "engine/scene/type_info.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "support/ads_manager_fixture.h"
#include "support/log_capture.h"

namespace hw {
namespace {

using ads::AdError;
using ads::AdErrorCode;
using ads::AdFormat;
using ads::LoadOutcome;
using test::failureText;
using test::kHome;
using test::kLevel;
using test::kUnnamed;
using test::linesStartingWith;

using AdsNetworkTest = test::AdsManagerFixture;

// ---- Creation and start

TEST_F(AdsNetworkTest, StartLogsThePackageNameAndPreloadsTheSwitchedOnFormats) {
  // The capture has to exist before boot, since the package name line is logged while the manager
  // starts.
  test::LogCapture log;
  AdsNetwork& manager = boot();
  EXPECT_TRUE(log.has("Package Name IS :com.hearthwood.fixture"));
  EXPECT_TRUE(log.errors.empty());
  // The manager must be persistent to outlive scene loads; the reload test further down depends on
  // it.
  EXPECT_TRUE(world().isPersistent(&manager.object()));
  EXPECT_FALSE(object("NativeAdCanvas/Panel").activeSelf()) << "the panel waits for an ad";
  EXPECT_EQ(network().initializeCalls(), 1);
  EXPECT_TRUE(network().pauseOnBackground());
  // Start only asks the SDK to initialize. The preloads hang on its answer, so no load may be
  // recorded yet.
  EXPECT_FALSE(manager.initialized) << "the SDK reports back in a later frame";
  EXPECT_TRUE(network().loads().empty());

  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  // Only the first interstitial id is requested at this point. The others come into play after a
  // failure.
  EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{"inter-A"}));
  EXPECT_EQ(loadsOf(AdFormat::Banner), (std::vector<std::string>{"test-banner"}));
  EXPECT_EQ(loadsOf(AdFormat::Native), (std::vector<std::string>{"test-native"}));
  EXPECT_TRUE(loadsOf(AdFormat::Rewarded).empty()) << "switched off in the scene";
  EXPECT_TRUE(loadsOf(AdFormat::RewardedInterstitial).empty());
  EXPECT_TRUE(network().requestConfiguration().isForChildren());
  // The checks run over all recorded loads, whatever their format, so a newly preloaded format is
  // held to the same rules: marked for children, with no keywords or extras.
  for (auto& l : network().loads()) {
    EXPECT_TRUE(l.request.isForChildren()) << "every request is for children";
    EXPECT_TRUE(l.request.keywords.empty() && l.request.extras.empty());
    EXPECT_NE(l.outcome, LoadOutcome::InvalidRequest);
  }
  EXPECT_EQ(manager.bannerView->size(), ads::AdSize::smartBanner());
  EXPECT_EQ(manager.bannerView->position(), ads::AdPosition::Top);
}

// This scene leaves out what the others author. The banner and native ids fall back to the
// defaults checked below, while the interstitial list stays empty and so produces no request at
// all.
TEST_F(AdsNetworkTest, DefaultsWithoutPackageNameIdsOrPanelStillRun) {
  test::LogCapture log(true);
  AdsNetwork& manager = boot(kUnnamed);
  EXPECT_EQ(log.errors,
            (std::vector<std::string>{"Enter a valid package name in inspector view!"}));
  EXPECT_EQ(manager.BannerID, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(manager.NativeId, "ca-app-pub-3940256099942544/2247696110");
  EXPECT_TRUE(manager.bannerUsed && manager.intersitialUsed && manager.nativeAdUsed);
  EXPECT_TRUE(manager.rewardedAdUsed && manager.rewardedInterstitialUsed);
  EXPECT_EQ(manager.statusOfBanner, BannerStatus::Show);

  ASSERT_TRUE(runUntil([&] { return log.has("Native ad loaded."); }));
  // The extra time lets the step after the ad's arrival run, where the manager would fill its
  // panel if it had one.
  runSeconds(2);
  EXPECT_TRUE(loadsOf(AdFormat::Interstitial).empty()) << "no ids: nothing to request";
  // With neither an interstitial nor a panel present, these calls must pass quietly and leave the
  // load list unchanged.
  manager.ShowInterstitial();
  manager.ShowNativeAd();
  manager.HideNativeAd();
  runSeconds(2);
  EXPECT_TRUE(loadsOf(AdFormat::Interstitial).empty());
  EXPECT_FALSE(manager.nativeAdLoaded) << "the fill ran with no panel to fill";

  manager.RateUs();
  // An empty package name still yields a link request, with nothing after "id=".
  EXPECT_EQ(device().linkRequests(), (std::vector<std::string>{"market://details?id="}));
}

struct SwitchCase {
  bool banner, interstitial, native;
};
// GoogleTest finds PrintTo by argument type and uses it to show the row in a failure, where it
// would otherwise print raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "banner " << c.banner << ", interstitial " << c.interstitial << ", native " << c.native;
}

// The shared fixture is not parameterized, so the row type is added through WithParamInterface and
// not through TestWithParam.
class PreloadSwitches : public AdsNetworkTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(PreloadSwitches, OnlySwitchedOnFormatsLoadAtInitialization) {
  const SwitchCase& c = GetParam();
  AdsNetwork& manager = boot();
  // The switches are set after boot but before the SDK reports back. That works because the
  // manager reads them on initialization and not at start.
  manager.bannerUsed = c.banner;
  manager.intersitialUsed = c.interstitial;
  manager.nativeAdUsed = c.native;
  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  // Time for a late request to show up, so that a count of zero means none was made.
  runSeconds(3);
  EXPECT_EQ(loadsOf(AdFormat::Banner).size(), c.banner ? 1u : 0u);
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), c.interstitial ? 1u : 0u);
  EXPECT_EQ(loadsOf(AdFormat::Native).size(), c.native ? 1u : 0u);
  // A format that is switched off creates no view object either, which is why callers have to
  // expect a null bannerView.
  EXPECT_EQ(manager.bannerView != nullptr, c.banner);
}

// All on, each one off in turn, and all off: a preload tied to the wrong switch fails at least one
// row.
INSTANTIATE_TEST_SUITE_P(Table, PreloadSwitches,
                         testing::Values(SwitchCase{true, true, true},
                                         SwitchCase{false, true, true},
                                         SwitchCase{true, false, true},
                                         SwitchCase{true, true, false},
                                         SwitchCase{false, false, false}));

TEST_F(AdsNetworkTest, ASecondManagerFromAReloadedHomeIsDestroyedAndChangesNothing) {
  test::LogCapture log;
  AdsNetwork& manager = bootInitialized();
  // Lets the first loads settle, so that the load count taken below is stable and a later rise can
  // only come from the second manager.
  runSeconds(2);
  // A value that a fresh manager would not have. If the copy took over or reset the rotation, the
  // 2 would be lost.
  manager.interstitialCounter = 2;
  Canvas* canvas = manager.nativeAdCanvas.get();
  ASSERT_NE(canvas, nullptr);
  const std::size_t loads = network().loads().size();

  world().loadScene(kLevel);
  runtime_.frame();
  // Comparing the pointer shows that the canvas is the same object in the new scene and not one
  // found again by name.
  EXPECT_EQ(manager.nativeAdCanvas.get(), canvas) << "the canvas went along with the manager";
  world().loadScene(kHome);
  runtime_.frame();
  ASSERT_EQ(world().sceneIndex(), kHome);
  runSeconds(2);

  EXPECT_EQ(AdsNetwork::instance.get(), &manager);
  // One manager is left in the world, and the check before it shows that this is the first one,
  // still held by the static instance.
  EXPECT_EQ(world().findComponents<AdsNetwork>(true).size(), 1u);
  EXPECT_EQ(linesStartingWith(log, "Package Name IS :").size(), 1u) << "the copy never started";
  EXPECT_EQ(manager.interstitialCounter, 2);
  EXPECT_TRUE(manager.initialized);
  EXPECT_EQ(network().initializeCalls(), 1);
  EXPECT_EQ(network().loads().size(), loads);

  // The reloaded home brought its own canvas; it stays a scene object and goes with it.
  auto canvases = [&] {
    // Looks canvases up by object name, because both the carried one and the one from the reloaded
    // scene are called "NativeAdCanvas".
    std::vector<Canvas*> out;
    for (Canvas* c : world().findComponents<Canvas>(true))
      if (c->object().name() == "NativeAdCanvas") out.push_back(c);
    return out;
  };
  EXPECT_EQ(canvases().size(), 2u);
  world().loadScene(kLevel);
  runtime_.frame();
  // The scene's own canvas left with the home scene, so only the one carried along with the
  // manager remains.
  EXPECT_EQ(canvases(), (std::vector<Canvas*>{canvas}));
}

// ---- Initialization and the offline retry

struct RetryCase {
  const char* what;
  float timeScale;
  double networkOnAt;   // real seconds after start
  double extraCallAt;   // another InitializeAds while offline; < 0: none
  double expectInitAt;  // real seconds after start of the one initialize call
};
void PrintTo(const RetryCase& c, std::ostream* os) {
  *os << c.what;
}

class OfflineStart : public AdsNetworkTest, public testing::WithParamInterface<RetryCase> {};

// Steps frame by frame, switching the network on and making the extra call at their times, and
// notes the first frame in which the SDK was asked to initialize.
TEST_P(OfflineStart, RetriesEveryFiveRealSecondsUntilTheNetworkIsBack) {
  const RetryCase& c = GetParam();
  // The network has to be off before boot, or the first attempt would succeed and no retry would
  // be scheduled.
  setOnline(false);
  world().setTimeScale(c.timeScale);
  AdsNetwork& manager = boot();
  // All times are measured with the unscaled clock, because the paused rows set the time scale to
  // 0 and scaled time would stand still.
  const double started = world().time().unscaledTime;
  // The flag stays set while a retry is pending, which keeps a second call from starting another
  // wait.
  EXPECT_TRUE(manager.initializedCalled);
  double initAt = -1;
  bool extraDone = false;
  // Runs 6 s past the expected moment, longer than one 5 s retry interval, so a second pending
  // retry would show up as a second initialize call.
  while (world().time().unscaledTime - started < c.expectInitAt + 6) {
    const double t = world().time().unscaledTime - started;
    // The small slack covers frame times that add up to a hair under the target; without it the
    // switch could come one frame late.
    if (t + 1e-9 >= c.networkOnAt) setOnline(true);
    if (c.extraCallAt >= 0 && !extraDone && t + 1e-9 >= c.extraCallAt) {
      manager.InitializeAds();
      extraDone = true;
      EXPECT_TRUE(manager.initializedCalled);
    }
    runtime_.frame();
    if (initAt < 0 && network().initializeCalls() > 0)
      initAt = world().time().unscaledTime - started;
  }
  // The tolerance is half of a sixtieth of a second, so being off by one such frame already fails.
  EXPECT_NEAR(initAt, c.expectInitAt, 0.5 / 60) << c.what;
  EXPECT_EQ(network().initializeCalls(), 1) << c.what << ": one retry was pending at a time";
  // Once the call has gone through, the flag is cleared again; initialized takes over when the SDK
  // answers.
  EXPECT_FALSE(manager.initializedCalled);
  runSeconds(1);
  EXPECT_TRUE(manager.initialized) << c.what << ": the SDK starts in real time too";
}

// Attempts fall on multiples of 5 s after start. Offline until 12 s means that those at 5 and 10
// fail and the one at 15 succeeds; back at 9.9 s just makes the one at 10. An extra call at 2 s
// must not move the retry to 7, nor one at 4 s move it from 10 to 9.
INSTANTIATE_TEST_SUITE_P(
    Table, OfflineStart,
    testing::Values(RetryCase{"back before the first retry", 1, 1, -1, 5},
                    RetryCase{"paused game: the wait is real time", 0, 1, -1, 5},
                    RetryCase{"offline through two retries", 1, 12, -1, 15},
                    RetryCase{"back a moment before a retry", 1, 9.9, -1, 10},
                    RetryCase{"a second call while waiting adds no retry", 1, 3, 2, 5},
                    RetryCase{"a second call, paused", 0, 7, 4, 10}));

TEST_F(AdsNetworkTest, InitializeAdsOnceInitializedDoesNothing) {
  AdsNetwork& manager = bootInitialized();
  manager.InitializeAds();
  setOnline(false);
  // Offline is the telling case: if the call did not check initialized first, it would set the
  // flag and schedule a retry.
  manager.InitializeAds();
  // Longer than the 5 s interval, so a wrongly scheduled retry would have run by now.
  runSeconds(6);
  EXPECT_EQ(network().initializeCalls(), 1);
  EXPECT_FALSE(manager.initializedCalled);
}

// The first request is still unanswered here, so the call must be recognised as a repeat before
// initialized is true. A second answer would also preload every format twice, which the load
// counts would reveal.
TEST_F(AdsNetworkTest, ASecondCallWhileTheSdkStartsAsksNothingMore) {
  AdsNetwork& manager = boot();
  manager.InitializeAds();  // the privacy panel closed while the SDK starts
  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  runSeconds(1);
  EXPECT_EQ(network().initializeCalls(), 1);
  EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 1u);
  EXPECT_EQ(loadsOf(AdFormat::Native).size(), 1u);
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u);
}

// ---- Banner visibility

enum class Call { None, Show, Hide, ShowThenHide, HideThenShow };

// The combined calls run back to back with no frame between them, so the manager must settle on
// the last one without an update.
void apply(AdsNetwork& m, Call call) {
  switch (call) {
    case Call::None:
      break;
    case Call::Show:
      m.ShowBanner();
      break;
    case Call::Hide:
      m.HideBanner();
      break;
    case Call::ShowThenHide:
      m.ShowBanner();
      m.HideBanner();
      break;
    case Call::HideThenShow:
      m.HideBanner();
      m.ShowBanner();
      break;
  }
}

// A row places its calls at three moments: before there is a banner view, while the view is
// loading, and after it has loaded. The outcome is given twice, as what the SDK shows and as what
// the manager has recorded.
struct BannerCase {
  const char* what;
  Call beforeInit, whileLoading, afterLoad;
  bool visible;  // the SDK's banner, in the end
  BannerStatus status;
};
void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.what;
}

class BannerVisibility : public AdsNetworkTest, public testing::WithParamInterface<BannerCase> {};

TEST_P(BannerVisibility, TheLastRecordedRequestDecidesOnceTheBannerLoads) {
  const BannerCase& c = GetParam();
  test::LogCapture log;
  AdsNetwork& manager = boot();
  // There is no view to act on yet, so the call can only change statusOfBanner, which is applied
  // when the banner has loaded.
  apply(manager, c.beforeInit);
  EXPECT_EQ(manager.bannerView, nullptr) << c.what << ": before initialization only recorded";
  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  ASSERT_NE(manager.bannerView, nullptr) << c.what << ": requested whatever the status";
  // The view exists but its ad is still on the way. A hide at this point must hold when the load
  // completes, so that finishing a load does not bring the banner up.
  apply(manager, c.whileLoading);
  ASSERT_TRUE(runUntil([&] { return manager.bannerView->isLoaded(); }));
  EXPECT_TRUE(log.has("HandleAdLoaded event received"));
  apply(manager, c.afterLoad);
  runtime_.frame();
  EXPECT_EQ(manager.bannerView->isVisible(), c.visible) << c.what;
  // The flag follows visibility and not existence: for a hidden banner it is false although
  // bannerView is set.
  EXPECT_EQ(AdsNetwork::isBannerCreated, c.visible) << c.what;
  EXPECT_EQ(manager.statusOfBanner, c.status) << c.what;
  // The overlay lists a banner only while it is visible, which checks the result on the SDK's side
  // as well.
  EXPECT_EQ(network().overlay().banners.size(), c.visible ? 1u : 0u) << c.what;
  // Showing and hiding reuse the loaded banner; no sequence of calls may cost a second request.
  EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 1u) << c.what;
}

// The expected status is the last call of the row, or Show when there was none, and visible agrees
// with it in each row.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerVisibility,
    testing::Values(
        BannerCase{"nothing asked", Call::None, Call::None, Call::None, true, BannerStatus::Show},
        BannerCase{"hidden before initialization", Call::Hide, Call::None, Call::None, false,
                   BannerStatus::Hide},
        BannerCase{"shown before initialization", Call::Show, Call::None, Call::None, true,
                   BannerStatus::Show},
        BannerCase{"hidden then shown before", Call::HideThenShow, Call::None, Call::None, true,
                   BannerStatus::Show},
        BannerCase{"shown then hidden before", Call::ShowThenHide, Call::None, Call::None, false,
                   BannerStatus::Hide},
        BannerCase{"hidden while it loads (a loading screen)", Call::None, Call::Hide, Call::None,
                   false, BannerStatus::Hide},
        BannerCase{"hidden after it loaded", Call::None, Call::None, Call::Hide, false,
                   BannerStatus::Hide},
        BannerCase{"hidden, then shown again", Call::None, Call::Hide, Call::Show, true,
                   BannerStatus::Show},
        BannerCase{"hidden twice", Call::Hide, Call::None, Call::Hide, false, BannerStatus::Hide}));

// The first hide clears isBannerCreated, and the second one finds it cleared. It still records the
// Hide status but makes no call on the view.
TEST_F(AdsNetworkTest, ASecondHideDoesNotReachTheSdk) {
  AdsNetwork& manager = bootInitialized();
  ASSERT_TRUE(runUntil([&] { return manager.bannerView->isLoaded(); }));
  manager.HideBanner();
  ASSERT_FALSE(manager.bannerView->isVisible());
  // The SDK brings its banner back by itself (a refresh, say): the game's flag says it is
  // hidden already, so the second hide leaves the SDK alone.
  manager.bannerView->show();
  manager.HideBanner();
  EXPECT_TRUE(manager.bannerView->isVisible());
  EXPECT_EQ(manager.statusOfBanner, BannerStatus::Hide);
}

TEST_F(AdsNetworkTest, ShowBannerWithNoBannerRequestsOne) {
  AdsNetwork& manager = boot();
  // The switch governs only the preload on initialization. ShowBanner later requests a banner in
  // spite of it.
  manager.bannerUsed = false;
  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  ASSERT_EQ(manager.bannerView, nullptr);
  // A hide with no view must be harmless. It records Hide, which the following show has to
  // replace, or the banner would load and stay hidden.
  manager.HideBanner();
  manager.ShowBanner();
  ASSERT_NE(manager.bannerView, nullptr);
  EXPECT_EQ(loadsOf(AdFormat::Banner), (std::vector<std::string>{"test-banner"}));
  ASSERT_TRUE(runUntil([&] { return manager.bannerView->isLoaded(); }));
  EXPECT_TRUE(manager.bannerView->isVisible());
  EXPECT_TRUE(AdsNetwork::isBannerCreated);
}

TEST_F(AdsNetworkTest, BannerEventsLogTheirLinesAndAFailedBannerIsNotRetried) {
  // Scripted before boot so that it applies to the preload. The script holds a single outcome, and
  // the banner requested by hand later fills.
  network().scriptLoads(AdFormat::Banner, {LoadOutcome::NoFill});
  test::LogCapture log;
  AdsNetwork& manager = bootInitialized();
  // Ample time for a retry, so a single recorded load means that none is scheduled.
  runSeconds(10);
  EXPECT_EQ(linesStartingWith(log, "HandleFailedToReceiveAd"),
            (std::vector<std::string>{"HandleFailedToReceiveAd event received with message: " +
                                      failureText(LoadOutcome::NoFill)}));
  EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 1u);
  EXPECT_FALSE(log.has("HandleAdLoaded event received"));

  // Requested again by hand, it loads; a tap opens its page and comes back.
  manager.RequestBanner();
  ASSERT_TRUE(runUntil([&] { return manager.bannerView->isLoaded(); }));
  // The click reports success only for a banner it can press, so the load has to be awaited first.
  ASSERT_TRUE(network().clickBanner(*manager.bannerView));
  // The opened page needs some time before it comes back and raises the closed event.
  runSeconds(1);
  EXPECT_TRUE(log.has("HandleAdLoaded event received"));
  EXPECT_TRUE(log.has("HandleAdOpened event received"));
  EXPECT_TRUE(log.has("HandleAdClosed event received"));
}

// ---- Interstitial rotation

struct WaterfallCase {
  const char* what;
  std::vector<std::string> ids;
  std::vector<LoadOutcome> outcomes;   // the next loads; every later one fills
  std::vector<std::string> requested;  // the ids loaded, in order
  std::vector<double> waits;           // real seconds from each failure to the next request
};
void PrintTo(const WaterfallCase& c, std::ostream* os) {
  *os << c.what;
}

// Real seconds from the completion of each load to the request of the next.
std::vector<double> waitsBetween(const std::vector<ads::SimulatedAdsNetwork::LoadRecord>& loads,
                                 AdFormat format) {
  // For n loads of the format this yields n - 1 waits, since the first load has no predecessor;
  // one load gives an empty list.
  std::vector<double> waits;
  const ads::SimulatedAdsNetwork::LoadRecord* previous = nullptr;
  for (auto& l : loads) {
    // Banner and native loads share the list, and counting them would give waits between unrelated
    // ads.
    if (l.format != format) continue;
    // Whole seconds: a request follows its cue within a frame.
    if (previous) waits.push_back(std::round(l.requestedAt - previous->completesAt));
    previous = &l;
  }
  return waits;
}

class InterstitialWaterfall : public AdsNetworkTest,
                              public testing::WithParamInterface<WaterfallCase> {};

// Scripts the failures, lets the manager run until an ad fills, then compares the ids requested,
// the waits between them and the log lines with the row. A row with n outcomes makes n + 1
// requests, because the load after the script fills.
TEST_P(InterstitialWaterfall, FailuresMoveAtOnceThroughTheIdsAndWholeRoundsBackOff) {
  const WaterfallCase& c = GetParam();
  network().scriptLoads(AdFormat::Interstitial, c.outcomes);
  test::LogCapture log;
  AdsNetwork& manager = boot();
  // The ids are replaced before the SDK answers, so the first request already uses the row's list.
  manager.InterstitialIds = c.ids;
  // The limit has to cover the longest row, whose waits add up to 30 + 60 + 120 + 240 + 300 + 300
  // = 1050 seconds.
  ASSERT_TRUE(
      runUntil([&] { return manager.interstitial && manager.interstitial->isLoaded(); }, 1200))
      << c.what;
  // Some more time after the fill, to show that a loaded ad triggers no further request.
  runSeconds(3);
  EXPECT_EQ(loadsOf(AdFormat::Interstitial), c.requested) << c.what;
  EXPECT_EQ(waitsBetween(network().loads(), AdFormat::Interstitial), c.waits) << c.what;
  EXPECT_EQ(manager.interstitial->adUnitId(), c.requested.back()) << c.what;
  EXPECT_EQ(manager.interstitialCounter, 0) << c.what << ": a fill resets the rotation";

  std::vector<std::string> expected;
  // One failure line for each scripted outcome, in order, then one line for the fill. The exact
  // comparison also rules out stray or repeated events.
  for (LoadOutcome o : c.outcomes)
    expected.push_back("HandleInterstitialFailedToLoad event received with message: " +
                       failureText(o));
  expected.push_back("HandleInterstitialLoaded event received");
  EXPECT_EQ(linesStartingWith(log, "HandleInterstitial"), expected) << c.what;
}

const std::vector<std::string> kThree = {"inter-A", "inter-B", "inter-C"};
constexpr LoadOutcome kNo = LoadOutcome::NoFill;

// A failure moves to the next id with no wait until the round is complete. With three ids, A, B
// and C fail at 0 s apart, then 30 s pass before A is tried again. Each further failed round
// doubles the wait: 30, 60, 120, 240, and then 300 where doubling would give 480. With a single id
// each failure completes a round, so every wait of that row is a backoff.
INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialWaterfall,
    testing::Values(
        WaterfallCase{"first id fills", kThree, {}, {"inter-A"}, {}},
        WaterfallCase{"second id fills", kThree, {kNo}, {"inter-A", "inter-B"}, {0}},
        WaterfallCase{
            "third id fills", kThree, {kNo, kNo}, {"inter-A", "inter-B", "inter-C"}, {0, 0}},
        WaterfallCase{"three failures: the next round waits 30 s",
                      kThree,
                      {kNo, kNo, kNo, kNo},
                      {"inter-A", "inter-B", "inter-C", "inter-A", "inter-B"},
                      {0, 0, 30, 0}},
        WaterfallCase{"two failed rounds: the wait doubles",
                      kThree,
                      {kNo, kNo, kNo, kNo, kNo, kNo},
                      {"inter-A", "inter-B", "inter-C", "inter-A", "inter-B", "inter-C", "inter-A"},
                      {0, 0, 30, 0, 0, 60}},
        WaterfallCase{"any failure moves on",
                      kThree,
                      {LoadOutcome::InternalError, LoadOutcome::NetworkError},
                      {"inter-A", "inter-B", "inter-C"},
                      {0, 0}},
        WaterfallCase{"two ids alternate",
                      {"inter-A", "inter-B"},
                      {kNo, kNo, kNo},
                      {"inter-A", "inter-B", "inter-A", "inter-B"},
                      {0, 30, 0}},
        WaterfallCase{"one id: every failure is a round, the wait stops at 5 minutes",
                      {"inter-A"},
                      {kNo, kNo, kNo, kNo, kNo, kNo},
                      std::vector<std::string>(7, "inter-A"),
                      {30, 60, 120, 240, 300, 300}},
        WaterfallCase{"ids past the third are never tried",
                      {"inter-A", "inter-B", "inter-C", "inter-D", "inter-E"},
                      {kNo, kNo, kNo, kNo},
                      {"inter-A", "inter-B", "inter-C", "inter-A", "inter-B"},
                      {0, 0, 30, 0}}));

// Load by load: the first two fail, the third fills and is shown, the fourth is requested on its
// close and fails, and the fifth follows after the backoff has started over.
TEST_F(AdsNetworkTest, TheBackoffRunsInRealTimeAndAFillStartsItAgain) {
  network().scriptLoads(AdFormat::Interstitial, {kNo, kNo});
  test::LogCapture log;
  AdsNetwork& manager = boot();
  // With one id each failure ends a round, so the backoff begins with the first failure.
  manager.InterstitialIds = {"inter-A"};
  world().setTimeScale(0);  // a paused level: the waits are real time all the same
  ASSERT_TRUE(
      runUntil([&] { return !linesStartingWith(log, "HandleInterstitialFailed").empty(); }));
  // Puts the offer well inside the 30 s wait, where it must neither request at once nor cut the
  // wait short.
  runSeconds(5);
  manager.ShowInterstitial();  // a loading screen during the wait asks nothing
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u);
  // The remaining waits are at most 30 + 60 s, so 120 s leaves room for the loads themselves.
  ASSERT_TRUE(runUntil([&] { return manager.interstitial->isLoaded(); }, 120));
  EXPECT_EQ(waitsBetween(network().loads(), AdFormat::Interstitial), (std::vector<double>{30, 60}));
  world().setTimeScale(1);

  // Scripts the load that follows the close; the one after it fills again.
  network().scriptLoads(AdFormat::Interstitial, {kNo});
  manager.ShowInterstitial();
  runtime_.frame();
  ASSERT_TRUE(network().closeShownAd());
  // Five loads within 40 s is possible only with the short wait. A backoff that carried on from
  // before the fill would not get there in time.
  ASSERT_TRUE(runUntil([&] { return loadsOf(AdFormat::Interstitial).size() == 5; }, 40));
  EXPECT_EQ(waitsBetween(network().loads(), AdFormat::Interstitial).back(), 30)
      << "after a fill the first wait is 30 s again, not 120 s";
}

// The scripted failure makes the second id fill, so a restart from the first id can be told apart
// from simply repeating the last one.
TEST_F(AdsNetworkTest, AShownInterstitialClosesAndTheNextLoadStartsFromTheFirstId) {
  network().scriptLoads(AdFormat::Interstitial, {kNo});
  test::LogCapture log;
  AdsNetwork& manager = boot();
  ASSERT_TRUE(runUntil([&] { return manager.interstitial && manager.interstitial->isLoaded(); }));
  // A second handle on the shown ad, for comparing and inspecting it after the manager has moved
  // on to the next.
  auto shownAd = manager.interstitial;
  EXPECT_EQ(shownAd->adUnitId(), "inter-B");

  manager.ShowInterstitial();
  runtime_.frame();
  EXPECT_EQ(network().shown(), (std::vector<AdFormat>{AdFormat::Interstitial}));
  EXPECT_TRUE(log.has("HandleInterstitialOpened event received"));

  ASSERT_TRUE(network().closeShownAd());
  runtime_.frame();
  EXPECT_TRUE(log.has("HandleInterstitialClosed event received"));
  // The next request goes out on the close itself, without a timer, and returns to inter-A because
  // the fill reset the rotation.
  EXPECT_EQ(loadsOf(AdFormat::Interstitial),
            (std::vector<std::string>{"inter-A", "inter-B", "inter-A"}));
  EXPECT_NE(manager.interstitial, shownAd);
  // Detached handlers mean that a late event of the old ad cannot reach the manager and disturb
  // the state of the new one.
  EXPECT_TRUE(shownAd->onAdLoaded.empty() && shownAd->onAdFailedToLoad.empty() &&
              shownAd->onAdOpening.empty() && shownAd->onAdClosed.empty())
      << "the closed ad's handlers are detached";
  ASSERT_TRUE(runUntil([&] { return manager.interstitial->isLoaded(); }));
  manager.ShowInterstitial();
  runtime_.frame();
  EXPECT_EQ(network().shown().size(), 2u) << "the next loading screen shows the new ad";
}

// Before initialization there is no ad object at all, so the call must cope with a null
// interstitial and must not start a load on an SDK that is not ready.
TEST_F(AdsNetworkTest, ShowInterstitialBeforeInitializationDoesNothing) {
  AdsNetwork& manager = boot();
  manager.ShowInterstitial();
  runtime_.frame();
  EXPECT_TRUE(network().loads().empty());
  EXPECT_EQ(manager.interstitial, nullptr);
}

TEST_F(AdsNetworkTest, AnOfferWhileTheAdStillLoadsRestartsTheSameIdForTheNextScreen) {
  // A latency of 3 s keeps the first load pending when the offer comes.
  network().settings().of(AdFormat::Interstitial).latency = 3;
  test::LogCapture log;
  AdsNetwork& manager = bootInitialized();
  auto first = manager.interstitial;
  manager.ShowInterstitial();  // the loading screen's bar is at half
  EXPECT_TRUE(network().shown().empty());
  // The id repeats because nothing has failed: the counter moves on failures only, so dropping a
  // pending load does not skip an id.
  EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{"inter-A", "inter-A"}));
  EXPECT_EQ(first->state(), ads::AdState::Destroyed);
  ASSERT_TRUE(runUntil([&] { return manager.interstitial->isLoaded(); }));
  // Longer than the 3 s latency, so the dropped load would have completed by now and its event, if
  // still connected, would be in the log.
  runSeconds(4);
  EXPECT_EQ(linesStartingWith(log, "HandleInterstitial"),
            (std::vector<std::string>{"HandleInterstitialLoaded event received"}))
      << "the dropped load raises nothing";
  manager.ShowInterstitial();
  runtime_.frame();
  EXPECT_EQ(network().shown().size(), 1u);
}

// A failure normally requests the next id at once. Offline it only advances the counter and leaves
// the request to a later offer that finds the network back.
TEST_F(AdsNetworkTest, OfflineFailuresWaitForTheNextOfferOnline) {
  network().scriptLoads(AdFormat::Interstitial, {kNo});
  test::LogCapture log;
  AdsNetwork& manager = bootInitialized();
  // Switched off after initialization, when the first request is already out; its scripted failure
  // then arrives offline.
  setOnline(false);
  ASSERT_TRUE(
      runUntil([&] { return !linesStartingWith(log, "HandleInterstitialFailed").empty(); }));
  runSeconds(5);
  // The counter has moved to 1 although nothing was requested, which is why the later request is
  // for inter-B.
  EXPECT_EQ(manager.interstitialCounter, 1);
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u) << "no request while offline";
  // An offer made offline must not request either, or it would use up another id for nothing.
  manager.ShowInterstitial();
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u);

  setOnline(true);
  manager.ShowInterstitial();
  EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{"inter-A", "inter-B"}));
}

// Closing differs from failing: the reload after a close does not look at the network, whereas the
// retry after a failure does.
TEST_F(AdsNetworkTest, AnInterstitialClosedOfflineStillRequestsTheNext) {
  AdsNetwork& manager = bootInitialized();
  ASSERT_TRUE(runUntil([&] { return manager.interstitial->isLoaded(); }));
  manager.ShowInterstitial();
  runtime_.frame();
  setOnline(false);
  ASSERT_TRUE(network().closeShownAd());
  runtime_.frame();
  EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 2u) << "a close reloads without asking";
}

// ---- Native ad

TEST_F(AdsNetworkTest, ANativeAdArrivingWhileTheCanvasIsHiddenFillsThePanelAnyway) {
  test::LogCapture log;
  AdsNetwork& manager = boot();
  // Hiding works before any ad has arrived, because it switches the canvas and not the panel.
  manager.HideNativeAd();  // the main menu's start
  Canvas& canvas = *manager.nativeAdCanvas;
  EXPECT_FALSE(canvas.enabled());
  ASSERT_TRUE(runUntil([&] { return manager.nativeAd != nullptr; }));
  EXPECT_TRUE(log.has("Native ad loaded."));

  Object& panel = object("NativeAdCanvas/Panel");
  // The panel's own active flag and the canvas's enabled flag are independent. The fill sets the
  // first and leaves the second as the game chose it.
  EXPECT_TRUE(panel.activeSelf());
  // Already false here: the flag raised by the event was consumed by the fill in the same run of
  // frames.
  EXPECT_FALSE(manager.nativeAdLoaded);
  EXPECT_FALSE(canvas.enabled()) << "the fill does not show the canvas";
  const ads::NativeAd& ad = *manager.nativeAd;
  EXPECT_EQ(object("NativeAdCanvas/Panel/Icon").getComponent<RawImage>()->texture(),
            ad.getIconTexture());
  EXPECT_EQ(object("NativeAdCanvas/Panel/Choices").getComponent<RawImage>()->texture(),
            ad.getAdChoicesLogoTexture());
  EXPECT_EQ(object("NativeAdCanvas/Panel/Headline").getComponent<Text>()->text(),
            ad.getHeadlineText());
  EXPECT_EQ(object("NativeAdCanvas/Panel/CallToAction").getComponent<Text>()->text(),
            ad.getCallToActionText());
  EXPECT_EQ(object("NativeAdCanvas/Panel/Advertiser").getComponent<Text>()->text(),
            ad.getAdvertiserText());
  // Guards the comparisons above, which would also hold if ad and panel were both empty.
  EXPECT_FALSE(ad.getHeadlineText().empty());
  // Each asset has to be registered with the very object that displays it, so the pairs are
  // compared by address. Swapping two of them would not show in the texts.
  const std::pair<ads::NativeAsset, const char*> registered[] = {
      {ads::NativeAsset::Icon, "NativeAdCanvas/Panel/Icon"},
      {ads::NativeAsset::AdChoicesLogo, "NativeAdCanvas/Panel/Choices"},
      {ads::NativeAsset::Headline, "NativeAdCanvas/Panel/Headline"},
      {ads::NativeAsset::CallToAction, "NativeAdCanvas/Panel/CallToAction"},
      {ads::NativeAsset::Advertiser, "NativeAdCanvas/Panel/Advertiser"}};
  for (auto& [asset, path] : registered)
    EXPECT_EQ(ad.registeredObject(asset), &object(path)) << path;

  manager.ShowNativeAd();  // the next loading screen
  EXPECT_TRUE(canvas.enabled());
  EXPECT_TRUE(panel.activeInHierarchy());
  // Showing uses the ad that is already there and requests no other.
  EXPECT_EQ(loadsOf(AdFormat::Native).size(), 1u);
}

// Calls the handler directly with a handmade ad, which separates the event from the frame that
// follows. The event stores the ad and raises nativeAdLoaded; the panel itself is touched only in
// the manager's next step.
TEST_F(AdsNetworkTest, TheNativeAdEventOnlyRaisesAFlagThatTheNextStepConsumes) {
  AdsNetwork& manager = boot();
  ads::AdCreative contents;
  contents.headline = "Tidy Town";
  contents.callToAction = "Install";
  contents.advertiser = "Brindle";
  auto ad = std::make_shared<ads::NativeAd>(&network(), "test-native", contents);
  manager.HandleNativeAdLoaded(ad);
  Text& headline = *object("NativeAdCanvas/Panel/Headline").getComponent<Text>();
  EXPECT_TRUE(manager.nativeAdLoaded);
  EXPECT_EQ(manager.nativeAd, ad);
  // Nothing on the panel has changed yet, so the event may arrive at a moment when scene objects
  // should not be altered.
  EXPECT_TRUE(headline.text().empty());
  EXPECT_FALSE(object("NativeAdCanvas/Panel").activeSelf());
  runtime_.frame();
  EXPECT_FALSE(manager.nativeAdLoaded);
  EXPECT_EQ(headline.text(), "Tidy Town");
  EXPECT_EQ(object("NativeAdCanvas/Panel/CallToAction").getComponent<Text>()->text(), "Install");
  EXPECT_EQ(object("NativeAdCanvas/Panel/Advertiser").getComponent<Text>()->text(), "Brindle");
  EXPECT_TRUE(object("NativeAdCanvas/Panel").activeSelf());
  // A marker text: if the manager filled the panel in every frame, the headline would be
  // overwritten again.
  headline.setText("changed");
  runtime_.frame();
  EXPECT_EQ(headline.text(), "changed") << "filled once per arrival";
}

TEST_F(AdsNetworkTest, AFailedNativeAdIsLoggedAndNotRequestedAgain) {
  network().scriptLoads(AdFormat::Native, {kNo});
  test::LogCapture log;
  AdsNetwork& manager = bootInitialized();
  // Time enough for a retry to appear. Unlike the interstitial, the native ad has no rotation or
  // backoff.
  runSeconds(10);
  // The prefix also matches the "loaded" line, so the exact list shows that no ad arrived later
  // either.
  EXPECT_EQ(linesStartingWith(log, "Native ad"),
            (std::vector<std::string>{"Native ad failed to load: " + failureText(kNo)}));
  EXPECT_EQ(loadsOf(AdFormat::Native).size(), 1u);
  EXPECT_EQ(manager.nativeAd, nullptr);
  manager.ShowNativeAd();
  // The canvas is enabled even without an ad. That is harmless only because the panel stays
  // inactive until a fill, so no empty frame appears.
  EXPECT_TRUE(manager.nativeAdCanvas->enabled());
  EXPECT_FALSE(object("NativeAdCanvas/Panel").activeInHierarchy()) << "shown with its panel off";
}

TEST_F(AdsNetworkTest, TheNativeAdCanvasGoesAlongAcrossSceneLoads) {
  AdsNetwork& manager = bootInitialized();
  // The panel must be filled before the scene changes, because the last check compares the
  // headline carried into the next scene.
  ASSERT_TRUE(runUntil([&] { return object("NativeAdCanvas/Panel").activeSelf(); }));
  world().loadScene(kLevel);
  runtime_.frame();
  ASSERT_NE(manager.nativeAdCanvas.get(), nullptr);
  manager.HideNativeAd();
  EXPECT_FALSE(manager.nativeAdCanvas->enabled());
  manager.ShowNativeAd();
  EXPECT_TRUE(manager.nativeAdCanvas->enabled());
  // The manager's reference to the headline still leads to the text it filled, so the canvas's
  // children came along with it.
  EXPECT_EQ(manager.adHeadline->text(), manager.nativeAd->getHeadlineText());
}

// ---- Store link and calls by name

TEST_F(AdsNetworkTest, RateUsAsksTheParentalGateForTheStorePageOfThePackage) {
  // No initialization is awaited: the store link depends on the package name and not on the ads
  // SDK.
  AdsNetwork& manager = boot();
  manager.RateUs();
  EXPECT_EQ(device().linkRequests(),
            (std::vector<std::string>{"market://details?id=com.hearthwood.fixture"}));
}

TEST_F(AdsNetworkTest, SceneFacingCallsRunByTheirRegisteredNames) {
  test::LogCapture log(true);
  // Starting offline keeps the SDK uninitialized, so the InitializeAds call at the end still has
  // something to do.
  setOnline(false);
  AdsNetwork& manager = boot();
  EXPECT_TRUE(callMethod(manager, "HideNativeAd"));
  EXPECT_FALSE(manager.nativeAdCanvas->enabled());
  EXPECT_TRUE(callMethod(manager, "ShowNativeAd"));
  EXPECT_TRUE(manager.nativeAdCanvas->enabled());
  // No banner exists at this point, so the effect of both banner calls can be seen in the recorded
  // status only.
  EXPECT_TRUE(callMethod(manager, "HideBanner"));
  EXPECT_EQ(manager.statusOfBanner, BannerStatus::Hide);
  EXPECT_TRUE(callMethod(manager, "ShowBanner"));
  EXPECT_EQ(manager.statusOfBanner, BannerStatus::Show);
  EXPECT_TRUE(callMethod(manager, "ShowInterstitial"));
  EXPECT_TRUE(callMethod(manager, "RateUs"));
  EXPECT_EQ(device().linkRequests().size(), 1u);
  setOnline(true);
  // A call by hand with the network back goes through at once and does not wait for the pending
  // retry; no frame runs between it and the check.
  EXPECT_TRUE(callMethod(manager, "InitializeAds"));
  EXPECT_EQ(network().initializeCalls(), 1);
  // The fixture has no parental gate, so the link is refused (and says so); nothing else.
  EXPECT_EQ(log.errors,
            std::vector<std::string>{"link refused, no parental gate: market://details?id="
                                     "com.hearthwood.fixture"});
}

}  // namespace
}  // namespace hw
