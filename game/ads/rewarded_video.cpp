// RewardedVideo: the run's one rewarded ad, loaded with the keyword "game".
#include "game/ads/rewarded_video.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "game/ads/ad_policy.h"

namespace hw {

namespace {
// Loads a single rewarded ad that all instances share through static members. The first component
// to start takes the ad-unit id and books a delayed call; that call creates the ad, hooks its
// handlers and sends the request. Later starts do nothing while the ad exists or a call is
// pending. The handlers only write log lines, and none of them starts another load.
constexpr float kLoadDelay = 1;
}

void RewardedVideo::start() {
  if (!FirstTimeFlag) {
    FirstTimeFlag = true;
    RewardedInterstitialFinal = NetworkRewardedVideoID;
  } else if (rewardedAd || loadScheduledBy) {
    return;
  }
  // The first start schedules the run's load; a later start finds no ad and no pending
  // load when a scene change dropped the first one's delayed call, and schedules it again.
  loadScheduledBy = this;
  // The string must match the method name registered at the end of the file. A first start at 10 s
  // loads at 11 s.
  world().invoke(this, "CreateAndLoadRewardedAd", kLoadDelay);
}

void RewardedVideo::CreateAndLoadRewardedAd() {
  // Cleared before the SDK test: if there is no SDK, no ad and no pending call remain, so a later
  // start can book the load again.
  loadScheduledBy = nullptr;
  ads::AdsSdk* ads = world().system<ads::AdsSdk>();
  if (!ads) return;
  adUnitId = RewardedInterstitialFinal;
  rewardedAd = ads->createRewardedAd(adUnitId);
  ads::RewardedAd& ad = *rewardedAd;
  // These lambdas capture no instance, because the ad may raise events after the component that
  // loaded it is gone.
  ad.onAdLoaded.add([] { HandleRewardedAdLoaded(); });
  ad.onAdOpening.add([] { HandleRewardedAdOpening(); });
  ad.onAdFailedToShow.add([](const ads::AdError& e) { HandleRewardedAdFailedToShow(e); });
  // Copies activeScene at load time. An ad loaded by a Level instance logs "LS" even if it is
  // shown from a Gameplay screen.
  ad.onUserEarnedReward.add([scene = activeScene](const ads::Reward&) { OnSuccess(scene); });
  ad.onAdClosed.add([] { HandleRewardedAdClosed(); });
  ad.onAdFailedToLoad.add([](const ads::AdError& e) { HandleRewardedAdFailedToLoad(e); });
  ad.loadAd(childDirectedRequest(*ads, {"game"}));
}

void RewardedVideo::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  log::info("Rewarded ad is not ready yet");
}

void RewardedVideo::HandleRewardedAdLoaded() {
  log::info("RewardedAdLoaded event received");
}

void RewardedVideo::HandleRewardedAdFailedToLoad(const ads::AdError& error) {
  log::info("RewardedAdFailedToLoad event received with message: " + error.message);
}

void RewardedVideo::HandleRewardedAdOpening() {
  log::info("RewardedAdOpening event received");
}

void RewardedVideo::HandleRewardedAdFailedToShow(const ads::AdError& error) {
  log::info("RewardedAdFailedToShow event received with message: " + error.message);
}

void RewardedVideo::OnSuccess(ActiveScene scene) {
  switch (scene) {
    case ActiveScene::MainMenu:
      log::info("onSuccess: MM");
      break;
    case ActiveScene::Selection:
      log::info("onSuccess: SS");
      break;
    case ActiveScene::Level:
      log::info("onSuccess: LS");
      break;
    case ActiveScene::Gameplay:
      log::info("onSuccess: GP");
      break;
  }
}

void RewardedVideo::HandleRewardedAdClosed() {
  log::info("RewardedAdClosed event received");
}

void resetAdsStatics() {
  RewardedVideo::RewardedInterstitialFinal.clear();
  RewardedVideo::adUnitId.clear();
  RewardedVideo::rewardedAd.reset();
  // Goes back together with the cleared id: only a start that finds this flag false copies the id
  // again.
  RewardedVideo::FirstTimeFlag = false;
  RewardedVideo::loadScheduledBy = nullptr;
}

void registerRewardedVideo(Registry& r) {
  using A = RewardedVideo::ActiveScene;
  r.add<RewardedVideo>("RewardedVideo")
      .enumField("activeScene", &RewardedVideo::activeScene,
                 {{"MainMenu", A::MainMenu},
                  {"Selection", A::Selection},
                  {"Level", A::Level},
                  {"Gameplay", A::Gameplay}})
      .method("CreateAndLoadRewardedAd", &RewardedVideo::CreateAndLoadRewardedAd)
      .method("ShowRewardedAd", &RewardedVideo::ShowRewardedAd);
}

}  // namespace hw
