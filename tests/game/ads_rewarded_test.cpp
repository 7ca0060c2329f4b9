// The rewarded formats on fixture scenes over the simulated network: the ad manager's
// rewarded ad with its owner-bound actions and its rewarded interstitial, RewardedVideo's one
// load per run, the app-open ad's four hours, and the test components' calls.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/owned_action.h"
#include "engine/scene/type_info.h"
#include "game/ads/ad_test_components.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/ads/rewarded_video.h"
#include "support/ads_manager_fixture.h"

namespace hw {
namespace {

using ads::AdFormat;
using ads::LoadOutcome;
using test::kHome;
using test::kLevel;
using test::linesStartingWith;

// Scene indices that open() and loadScene() take. Both scenes hold a RewardedVideo, so tests can
// move between them to check what its instances share.
constexpr int kRewardedLevel = 4, kRewardedMenu = 5;

class Rewarded : public test::AdsManagerFixture {
 protected:
  // The reward arrives two seconds into a show. Tests that want it therefore let 2.5 seconds pass,
  // and the early close comes after one.
  Rewarded() {
    resetAdsStatics();
    network().settings().rewardAfter = 2;
  }
  // Boots home with both rewarded switches on (the fixture's home has them off).
  AdsNetwork& bootRewarded() {
    // The switches must be set between boot() and the end of initialization, because the preload
    // reads them then. Set after the wait, they would come too late for it.
    AdsNetwork& manager = boot();
    manager.rewardedAdUsed = manager.rewardedInterstitialUsed = true;
    EXPECT_TRUE(runUntil([&] { return manager.initialized; }));
    return manager;
  }
  // A scene without an ad manager, booted and started.
  void open(int scene) {
    ASSERT_TRUE(runtime_.boot(scene));
    runtime_.frame();
  }
  // Both checks are needed: the manager holds a rewarded ad object while its load is still running
  // or after it has failed. The pointer is read anew on each poll because the manager replaces the
  // ad.
  bool rewardedLoaded(AdsNetwork& m) {
    return runUntil([&] { return m.rewardedAd && m.rewardedAd->isLoaded(); });
  }
  // An object of the current scene whose component owns the actions: it ends with its scene.
  Component* sceneOwner() { return world().createObject("Owner")->addComponent<Component>(); }
  // The label is copied into the action, so a kept action can run long after the call that made
  // it. The owner decides whether it still may run.
  OwnedAction noting(Component* owner, std::string what) {
    return OwnedAction(owner, [this, what] { actions.push_back(what); });
  }
  // Labels in the order the actions ran. An action that is skipped leaves no entry.
  std::vector<std::string> actions;
};

TEST_F(Rewarded, InitializationPreloadsEveryFormatInItsOrder) {
  bootRewarded();
  runSeconds(2);
  // The order in which the loads were requested, whatever order they finish in.
  std::vector<AdFormat> order;
  for (auto& l : network().loads()) order.push_back(l.format);
  EXPECT_EQ(order,
            (std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::Banner, AdFormat::Rewarded,
                                   AdFormat::Native, AdFormat::RewardedInterstitial}));
  for (auto& l : network().loads()) EXPECT_TRUE(l.request.isForChildren());
  EXPECT_EQ(loadsOf(AdFormat::Rewarded),
            (std::vector<std::string>{"ca-app-pub-3940256099942544/5224354917"}));
}

// ---- ShowRewardedAd with actions when no ad is ready

struct NotReadyCase {
  const char* what;
  // Applied after initialization, just before the show, so the preload is not affected by it.
  bool online;
  // The switch as it stands at the show. During initialization the test sets it from
  // failedLoadBefore instead.
  bool rewardedAdUsed;
  bool failedLoadBefore;  // a rewarded ad object exists, its load failed
  // Seconds on top of the two that every case waits after initialization.
  double waitAfterFailure;
  bool expectLoad;
  // The log line depends on an ad object being there: with none, the fail action runs without it.
  bool expectNotReadyLine;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const NotReadyCase& c, std::ostream* os) {
  *os << c.what;
}

class RewardedNotReady : public Rewarded, public testing::WithParamInterface<NotReadyCase> {};

// Take "online, a failed ad 30 s ago": the preload gets no fill, 32 seconds pass, then the show
// runs "fail", logs the line and requests one more load. With no extra wait the same call runs
// "fail" and logs, but requests nothing.
TEST_P(RewardedNotReady, FailRunsAtOnceAndALoadStartsOnlyWhenItMay) {
  const NotReadyCase& c = GetParam();
  // Scripted before boot, because the load that has to fail is the one initialization starts.
  if (c.failedLoadBefore) network().scriptLoads(AdFormat::Rewarded, {LoadOutcome::NoFill});
  AdsNetwork& manager = boot();
  // With the switch off here no rewarded ad is preloaded, which gives the cases without an ad
  // object.
  manager.rewardedAdUsed = c.failedLoadBefore;
  ASSERT_TRUE(runUntil([&] { return manager.initialized; }));
  runSeconds(2);
  runSeconds(c.waitAfterFailure);
  manager.rewardedAdUsed = c.rewardedAdUsed;
  setOnline(c.online);
  // Loads from the preload are counted first, so the check below sees just what the show adds.
  const std::size_t loadsBefore = loadsOf(AdFormat::Rewarded).size();
  test::LogCapture log;
  Component* owner = sceneOwner();
  manager.ShowRewardedAd(noting(owner, "success"), noting(owner, "fail"));
  // No frame runs between the show and these checks, so the fail action and the load request must
  // both happen inside the call itself.
  EXPECT_EQ(actions, std::vector<std::string>{"fail"}) << c.what;
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), loadsBefore + (c.expectLoad ? 1 : 0)) << c.what;
  EXPECT_EQ(log.has("Rewarded ad is not ready yet"), c.expectNotReadyLine) << c.what;
  EXPECT_TRUE(network().shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardedNotReady,
    testing::Values(NotReadyCase{"offline, no ad object", false, true, false, 0, false, false},
                    NotReadyCase{"online, no ad object", true, true, false, 0, true, false},
                    NotReadyCase{"online, switched off", true, false, false, 0, false, false},
                    NotReadyCase{"offline, a failed ad", false, true, true, 30, false, true},
                    NotReadyCase{"online, a failed ad 30 s ago", true, true, true, 30, true, true},
                    NotReadyCase{"online, a failed ad moments ago: the load waits", true, true,
                                 true, 0, false, true}));

// ---- How a shown rewarded ad ends

struct EndingCase {
  const char* what;
  // With the reward at two seconds, 2.5 earns it and 1 does not.
  double watchSeconds;  // then the user closes it; < 0: the show fails
  // Empty for an early close: leaving before the reward runs neither success nor fail.
  std::vector<std::string> actions;
  std::vector<std::string> lines;  // the rewarded lines after the show
};
void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.what;
}

class RewardedEnding : public Rewarded, public testing::WithParamInterface<EndingCase> {};

TEST_P(RewardedEnding, TheRewardRunsSuccessAFailureRunsFailAndEveryEndReloads) {
  const EndingCase& c = GetParam();
  AdsNetwork& manager = bootRewarded();
  ASSERT_TRUE(rewardedLoaded(manager));
  // A second handle on the ad, so its handlers can still be examined once the manager has moved on
  // to the next one.
  auto shownAd = manager.rewardedAd;
  if (c.watchSeconds < 0) network().failNextShow(AdFormat::Rewarded);
  test::LogCapture log;
  Component* owner = sceneOwner();
  manager.ShowRewardedAd(noting(owner, "success"), noting(owner, "fail"));
  // For the failing case the maximum turns -1 into 0.1, enough time for the failure event to
  // arrive.
  runSeconds(std::max(c.watchSeconds, 0.1));
  // The result is ignored on purpose: after a failed show there is no ad on screen to close.
  network().closeShownAd();
  runSeconds(0.1);
  EXPECT_EQ(actions, c.actions) << c.what;
  EXPECT_EQ(linesStartingWith(log, "Rewarded"), c.lines) << c.what;
  // Two loads in total: the preload and the one that follows the end of the show.
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), 2u) << c.what << ": a fresh ad loads";
  EXPECT_NE(manager.rewardedAd, shownAd);
  EXPECT_TRUE(shownAd->onAdClosed.empty() && shownAd->onUserEarnedReward.empty())
      << "the used ad's handlers are detached";
  EXPECT_FALSE(manager.rewardedAd->onAdClosed.empty()) << "the new ad's are not";
}

const char* const kOpening = "RewardedAdOpening event received";
const char* const kClosed = "RewardedAdClosed event received";

// A failed show logs neither the opening nor the closing line, so its fail action and reload must
// come from the failure event alone.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardedEnding,
    testing::Values(EndingCase{"watched, then closed", 2.5, {"success"}, {kOpening, kClosed}},
                    EndingCase{"closed before the reward", 1, {}, {kOpening, kClosed}},
                    EndingCase{
                        "the show fails",
                        -1,
                        {"fail"},
                        {"RewardedAdFailedToShow event received with message: Internal error."}}));

// A show that finds no ad still stores its actions, and a later show without arguments uses them.
TEST_F(Rewarded, AShowWithoutActionsRunsTheActionsKeptFromBefore) {
  AdsNetwork& manager = bootRewarded();
  // Being offline keeps the first show from starting a load of its own, so the ad awaited below
  // comes from the preload.
  setOnline(false);
  Component* owner = sceneOwner();
  manager.ShowRewardedAd(noting(owner, "success"), noting(owner, "fail"));  // nothing yet
  ASSERT_TRUE(rewardedLoaded(manager));
  // Drops the "fail" noted by the first show, so the last check sees just what the second one ran.
  actions.clear();
  manager.ShowRewardedAd();
  runSeconds(2.5);
  EXPECT_EQ(actions, std::vector<std::string>{"success"});
}

TEST_F(Rewarded, ActionsWhoseOwnerWentWithItsSceneAreSkipped) {
  AdsNetwork& manager = bootRewarded();
  ASSERT_TRUE(rewardedLoaded(manager));
  world().loadScene(kLevel);
  runtime_.frame();
  // A level asks for the reward and is left while the ad is on screen: the reward arrives
  // after the level's objects are freed (ASan reports any use of them).
  struct Tally : Component {
    int count = 0;
  };
  Tally* tally = world().createObject("Tally")->addComponent<Tally>();
  // The lambdas hold a raw pointer to the component, so the owner check is all that stops them
  // from writing to freed memory.
  manager.ShowRewardedAd(OwnedAction(tally, [tally] { ++tally->count; }),
                         OwnedAction(tally, [tally] { ++tally->count; }));
  // One frame brings the ad on screen, well before the reward is due, so the scene change falls
  // between the two.
  runtime_.frame();
  ASSERT_TRUE(network().fullScreenShowing());
  world().loadScene(kHome);
  runSeconds(2.5);
  network().closeShownAd();
  runSeconds(0.5);
  // The manager still holds both actions; run() returns false because their owner is gone.
  EXPECT_FALSE(manager.successAction.run());
  EXPECT_FALSE(manager.failAction.run());

  // A show that fails later: the kept failure action is skipped too.
  ASSERT_TRUE(rewardedLoaded(manager));
  network().failNextShow(AdFormat::Rewarded);
  test::LogCapture log;
  manager.ShowRewardedAd();
  runSeconds(0.5);
  EXPECT_TRUE(log.has("RewardedAdFailedToShow event received with message: Internal error."));
}

// ---- Rewarded interstitial

TEST_F(Rewarded, ARewardedInterstitialShowsLogsAndLoadsTheNextAtOnce) {
  AdsNetwork& manager = bootRewarded();
  ASSERT_TRUE(runUntil([&] { return manager.rewardedInterstitialAd != nullptr; }));
  auto shownAd = manager.rewardedInterstitialAd;
  test::LogCapture log;
  manager.ShowRewardedInterstitialAd();
  EXPECT_EQ(loadsOf(AdFormat::RewardedInterstitial).size(), 2u) << "the next load starts at once";
  // The next ad arrives while this one is still on screen; its dismissal must leave the
  // new ad's handlers alone.
  ASSERT_TRUE(runUntil([&] { return manager.rewardedInterstitialAd != shownAd; }));
  // Together with the wait for the next ad, this must carry the show past the two-second reward.
  runSeconds(1.5);
  network().closeShownAd();
  runSeconds(0.1);
  // The short prefix catches both "Rewarded interstitial" and "Reward Interstitial", so the list
  // also fixes where the reward falls among the events.
  EXPECT_EQ(linesStartingWith(log, "Re"),
            (std::vector<std::string>{"Rewarded interstitial ad has presented.",
                                      "Rewarded interstitial ad has received a paid event.",
                                      "Reward Interstitial",
                                      "Rewarded interstitial ad has dismissed presentation."}));
  EXPECT_EQ(loadsOf(AdFormat::RewardedInterstitial).size(), 3u) << "each dismissal loads one";
  EXPECT_TRUE(shownAd->onAdDidDismissFullScreenContent.empty());
  auto second = manager.rewardedInterstitialAd;
  // The third ad, loaded by the dismissal, takes the second one's place without detaching its
  // handlers, since the second was never shown.
  ASSERT_TRUE(runUntil([&] { return manager.rewardedInterstitialAd != second; }));
  EXPECT_FALSE(second->onAdDidDismissFullScreenContent.empty())
      << "the ad loaded during the show kept its handlers";
}

TEST_F(Rewarded, RewardedInterstitialFailuresAreLoggedOnce) {
  network().scriptLoads(AdFormat::RewardedInterstitial, {LoadOutcome::NoFill});
  test::LogCapture log;
  AdsNetwork& manager = bootRewarded();
  runSeconds(3);
  // Read before the show below, whose "not ready" line begins with the same words and would join
  // this list.
  EXPECT_EQ(linesStartingWith(log, "Rewarded Interstitial"),
            std::vector<std::string>{"Rewarded Interstitial Ad Not Loaded"});
  EXPECT_EQ(loadsOf(AdFormat::RewardedInterstitial).size(), 1u) << "no retry";
  // Unlike ShowRewardedAd, a show with no ad ready starts no load here, so the count stays at one.
  manager.ShowRewardedInterstitialAd();
  EXPECT_TRUE(log.has("Rewarded Interstitial ad is not ready yet"));
  EXPECT_EQ(loadsOf(AdFormat::RewardedInterstitial).size(), 1u);
}

TEST_F(Rewarded, ARewardedInterstitialThatFailsToPresentLoadsAnother) {
  AdsNetwork& manager = bootRewarded();
  ASSERT_TRUE(runUntil([&] { return manager.rewardedInterstitialAd != nullptr; }));
  network().failNextShow(AdFormat::RewardedInterstitial);
  test::LogCapture log;
  manager.ShowRewardedInterstitialAd();
  runSeconds(0.2);
  EXPECT_TRUE(log.has("Rewarded interstitial ad has failed to present."));
  EXPECT_FALSE(log.has("Reward Interstitial"));
  // With the preload that makes three. The failure requests its own load even though the show has
  // already requested one.
  EXPECT_EQ(loadsOf(AdFormat::RewardedInterstitial).size(), 3u)
      << "one load from the show, one from the failure";
}

// ---- RewardedVideo

TEST_F(Rewarded, RewardedVideoLoadsOncePerRunASecondAfterTheFirstStart) {
  test::LogCapture log;
  open(kRewardedLevel);
  // The two waits bracket the one-second delay: nothing at 0.9 seconds, one load by 1.1.
  runSeconds(0.9);
  EXPECT_TRUE(loadsOf(AdFormat::Rewarded).empty());
  runSeconds(0.2);
  // Counts loads of all formats, which works because this scene has no ad manager preloading its
  // own.
  ASSERT_EQ(network().loads().size(), 1u);
  EXPECT_EQ(network().loads()[0].unitId, RewardedVideo::NetworkRewardedVideoID);
  EXPECT_EQ(network().loads()[0].request.keywords, std::vector<std::string>{"game"});
  EXPECT_TRUE(network().loads()[0].request.isForChildren());
  ASSERT_TRUE(runUntil([] { return RewardedVideo::rewardedAd->isLoaded(); }));
  EXPECT_TRUE(log.has("RewardedAdLoaded event received"));

  // Another scene's instance does nothing at start and shows the shared ad; the reward is
  // logged for the screen that loaded it, whose scene is gone by now.
  world().loadScene(kRewardedMenu);
  // Longer than the delay, so a load scheduled by the second instance would have shown up by now.
  runSeconds(2);
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), 1u);
  auto videos = world().findComponents<RewardedVideo>(true);
  ASSERT_EQ(videos.size(), 1u);
  ASSERT_TRUE(callMethod(*videos[0], "ShowRewardedAd"));
  runSeconds(2.5);
  network().closeShownAd();
  runSeconds(0.1);
  // LS is the line for a Level screen although the menu's instance made the show: the handlers
  // belong to the instance that loaded the ad.
  EXPECT_EQ(linesStartingWith(log, "onSuccess"), std::vector<std::string>{"onSuccess: LS"});
  EXPECT_TRUE(log.has("RewardedAdClosed event received"));
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), 1u) << "not replaced after use";
  videos[0]->ShowRewardedAd();
  EXPECT_TRUE(log.has("Rewarded ad is not ready yet"));
}

// The run's one load counts as used when it starts, not when it is scheduled. Here the first
// schedule is dropped at 0.5 seconds, the next scene's takes effect, and the third scene adds
// nothing.
TEST_F(Rewarded, ASceneChangeWithinTheFirstSecondDoesNotLoseTheRunsLoad) {
  open(kRewardedLevel);
  runSeconds(0.5);
  world().loadScene(kLevel);  // the delayed load goes with the scene
  runSeconds(2);
  EXPECT_TRUE(loadsOf(AdFormat::Rewarded).empty());
  world().loadScene(kRewardedMenu);
  runSeconds(1.2);
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), 1u) << "the next start scheduled it again";
  world().loadScene(kRewardedLevel);
  runSeconds(2);
  EXPECT_EQ(loadsOf(AdFormat::Rewarded).size(), 1u);
}

struct SceneLine {
  RewardedVideo::ActiveScene scene;
  const char* line;
};
void PrintTo(const SceneLine& c, std::ostream* os) {
  *os << c.line;
}

class RewardedVideoLine : public Rewarded, public testing::WithParamInterface<SceneLine> {};

TEST_P(RewardedVideoLine, TheRewardLogsTheKindOfScreen) {
  const SceneLine& c = GetParam();
  test::LogCapture log(true);
  open(kLevel);
  RewardedVideo* video = world().createObject("Video")->addComponent<RewardedVideo>();
  // Set before a frame runs, so the value is in place well ahead of the load and the reward.
  video->activeScene = c.scene;
  // The shared ad pointer is null until the delayed load begins, so it is tested before
  // isLoaded().
  ASSERT_TRUE(
      runUntil([] { return RewardedVideo::rewardedAd && RewardedVideo::rewardedAd->isLoaded(); }));
  video->ShowRewardedAd();
  runSeconds(2.5);
  EXPECT_EQ(linesStartingWith(log, "onSuccess"), std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewardedVideoLine,
    testing::Values(SceneLine{RewardedVideo::ActiveScene::MainMenu, "onSuccess: MM"},
                    SceneLine{RewardedVideo::ActiveScene::Selection, "onSuccess: SS"},
                    SceneLine{RewardedVideo::ActiveScene::Level, "onSuccess: LS"},
                    SceneLine{RewardedVideo::ActiveScene::Gameplay, "onSuccess: GP"}));

// ---- App-open ads

struct AgeCase {
  const char* what;
  // How far the device clock jumps between the end of the load and the show.
  std::chrono::minutes age;
  bool shown;
};
void PrintTo(const AgeCase& c, std::ostream* os) {
  *os << c.what;
}

class AppOpenAge : public Rewarded, public testing::WithParamInterface<AgeCase> {};

// The limit itself is excluded: at 239 minutes the ad is shown, at 240 it is refused. A refused
// show leaves isShowingAd false and requests no load.
TEST_P(AppOpenAge, AnAdIsShownOnlyWhileYoungerThanFourHours) {
  const AgeCase& c = GetParam();
  open(kLevel);
  AppOpenAdManager& manager = AppOpenAdManager::Instance(world());
  EXPECT_EQ(&AppOpenAdManager::Instance(world()), &manager) << "one per world";
  manager.LoadAd();
  ASSERT_TRUE(runUntil([&] { return manager.ad != nullptr; }));
  // Moves the clock without running frames for those hours, so nothing but the ad's age changes
  // before the show.
  device().advanceClock(c.age);
  manager.ShowAdIfAvailable();
  runtime_.frame();
  EXPECT_EQ(network().fullScreenShowing(), c.shown) << c.what;
  EXPECT_EQ(manager.isShowingAd, c.shown) << c.what;
  EXPECT_EQ(loadsOf(AdFormat::AppOpen).size(), 1u) << c.what << ": a stale ad is not reloaded";
}

INSTANTIATE_TEST_SUITE_P(Table, AppOpenAge,
                         testing::Values(AgeCase{"just loaded", std::chrono::minutes(0), true},
                                         AgeCase{"3 h 59 min", std::chrono::minutes(239), true},
                                         AgeCase{"exactly 4 h", std::chrono::minutes(240), false},
                                         AgeCase{"5 h", std::chrono::minutes(300), false}));

TEST_F(Rewarded, AnAppOpenAdLogsItsEventsAndLoadsTheNextAfterUse) {
  // Set before the ad is loaded and shown, so that the paid event carries it; both parts reappear
  // in the logged line.
  network().settings().paidValue = {"EUR", 2500};
  open(kLevel);
  test::LogCapture log;
  AppOpenAdManager& manager = AppOpenAdManager::Instance(world());
  manager.LoadAd();
  ASSERT_TRUE(runUntil([&] { return manager.ad != nullptr; }));
  manager.ShowAdIfAvailable();
  runtime_.frame();
  manager.ShowAdIfAvailable();  // on screen: nothing happens
  runSeconds(0.5);
  EXPECT_EQ(network().shown().size(), 1u);
  ASSERT_TRUE(network().closeShownAd());
  runtime_.frame();
  // The empty prefix matches every line, so this is the complete log up to the close, and the
  // second show call added nothing to it.
  EXPECT_EQ(linesStartingWith(log, ""),
            (std::vector<std::string>{"Displayed app open ad", "Recorded ad impression",
                                      "Received paid event. (currency: EUR, value: 2500",
                                      "Closed app open ad"}));
  // Closing drops the used ad at once and requests the next, which is still loading, so the
  // pointer is null while the load count is already two.
  EXPECT_EQ(manager.ad, nullptr);
  EXPECT_FALSE(manager.isShowingAd);
  EXPECT_EQ(loadsOf(AdFormat::AppOpen).size(), 2u);

  // A presentation failure drops the ad and loads the next; a load failure only logs.
  ASSERT_TRUE(runUntil([&] { return manager.ad != nullptr; }));
  network().failNextShow(AdFormat::AppOpen);
  // Scripted after the second load has finished, so the no-fill goes to the load that the failed
  // presentation starts.
  network().scriptLoads(AdFormat::AppOpen, {LoadOutcome::NoFill});
  manager.ShowAdIfAvailable();
  runSeconds(2);
  EXPECT_TRUE(log.has("Failed to present the ad (reason: Internal error.)"));
  EXPECT_TRUE(log.has("Failed to load the ad. (reason: No fill.)"));
  EXPECT_EQ(manager.ad, nullptr);
  // First load, reload after the close, reload after the failed presentation. The no-fill adds no
  // fourth within the two seconds.
  EXPECT_EQ(loadsOf(AdFormat::AppOpen).size(), 3u);
}

TEST_F(Rewarded, NothingLoadsOrShowsAnAppOpenAdAtLaunch) {
  bootRewarded();
  runSeconds(5);
  EXPECT_TRUE(loadsOf(AdFormat::AppOpen).empty());
  EXPECT_TRUE(network().shown().empty());
  // A plain lookup is used because Instance() would create the manager and defeat the check.
  EXPECT_EQ(world().system<AppOpenAdManager>(), nullptr);
}

}  // namespace
}  // namespace hw
