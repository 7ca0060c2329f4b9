// The ad manager's rewarded ad (with the caller's success and failure actions) and its
// rewarded interstitial: loads, shows, the SDK event handlers and their log lines.
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/reachability.h"
#include "game/ads/ads_network.h"

namespace hw {

// Runs two separate ad cycles driven by SDK events. For the rewarded ad, a load creates a new ad
// object, hooks the manager's handlers to it and sends the request; closing it or failing to show
// it detaches those handlers and loads the next. A failed load only sets the real time before
// which the show call that takes actions will not load again. The rewarded interstitial instead
// arrives finished through a load callback and gets its handlers there. The caller's actions wait
// in fields until a reward, a failed show or a missing ad runs them.
double AdsNetwork::realNow() const {
  return world().time().unscaledTime;
}

// ---- Rewarded ad

void AdsNetwork::CreateAndLoadRewardedAd() {
  ads::AdsSdk* ads = sdk();
  if (!ads) return;
  // The previous ad is dropped, not destroyed: the SDK still delivers what it owes.
  rewardedAd = ads->createRewardedAd(RewardedVideoId);
  ads::RewardedAd& ad = *rewardedAd;
  // Handlers that detach name the ad that raised the event: by then the field may hold a
  // newer one.
  std::weak_ptr<ads::RewardedAd> raised = rewardedAd;
  // Handlers go on before loadAd, so an event raised during that call is not missed.
  ad.onAdLoaded.add(this, [this] { HandleRewardedAdLoaded(); });
  ad.onAdOpening.add(this, [this] { HandleRewardedAdOpening(); });
  // The ad's own event list holds this lambda, so a captured shared_ptr would make the ad keep
  // itself alive. Locking also holds the ad through the handler, which puts a new one in
  // rewardedAd.
  ad.onAdFailedToShow.add(this, [this, raised](const ads::AdError& e) {
    if (auto a = raised.lock()) HandleRewardedAdFailedToShow(*a, e);
  });
  ad.onUserEarnedReward.add(this, [this](const ads::Reward&) { OnSuccess(); });
  ad.onAdClosed.add(this, [this, raised] {
    if (auto a = raised.lock()) HandleRewardedAdClosed(*a);
  });
  ad.onAdFailedToLoad.add(this, [this](const ads::AdError& e) { HandleRewardedAdFailedToLoad(e); });
  ad.loadAd(CreateAdRequest());
}

void AdsNetwork::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  log::info("Rewarded ad is not ready yet");
}

void AdsNetwork::ShowRewardedAd(OwnedAction Success, OwnedAction Fail) {
  // Stored before the loaded test because the SDK's reward and failure events read these fields,
  // as does the failure path below.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  // Taken before the load below fills rewardedAd. Without it, a press made when no ad was ever
  // created would log as well as run Fail.
  const bool existed = rewardedAd != nullptr;
  // After failed loads the next one waits out its back-off, however often the button is
  // pressed.
  if (online() && initialized && rewardedAdUsed && realNow() >= rewardedRetryAt_)
    CreateAndLoadRewardedAd();
  // Runs even when a load has just started: that ad serves a later press, not this one.
  failAction.run();
  if (existed) log::info("Rewarded ad is not ready yet");
}

void AdsNetwork::RemoveRewardedEvents(ads::RewardedAd& ad) {
  ad.onAdLoaded.clear();
  ad.onAdOpening.clear();
  ad.onAdFailedToShow.clear();
  ad.onUserEarnedReward.clear();
  ad.onAdClosed.clear();
  ad.onAdFailedToLoad.clear();
}

void AdsNetwork::HandleRewardedAdLoaded() {
  log::info("RewardedAdLoaded event received");
  // A load that succeeds ends the run of failures, so the back-off starts over and a retry time of
  // 0 no longer holds a load back.
  rewardedBackoff_.reset();
  rewardedRetryAt_ = 0;
}

void AdsNetwork::HandleRewardedAdFailedToLoad(const ads::AdError& error) {
  log::info("RewardedAdFailedToLoad event received with message: " + error.message);
  // If the clock reads 100 and the back-off gives 10, presses before 110 run Fail without starting
  // a load.
  rewardedRetryAt_ = realNow() + rewardedBackoff_.next();
}

void AdsNetwork::HandleRewardedAdOpening() {
  log::info("RewardedAdOpening event received");
}

void AdsNetwork::HandleRewardedAdFailedToShow(ads::RewardedAd& ad, const ads::AdError& error) {
  // Detached first, so the used ad can no longer call the manager once its successor is in the
  // field.
  RemoveRewardedEvents(ad);
  failAction.run();
  CreateAndLoadRewardedAd();
  log::info("RewardedAdFailedToShow event received with message: " + error.message);
}

void AdsNetwork::OnSuccess() {
  successAction.run();
}

void AdsNetwork::HandleRewardedAdClosed(ads::RewardedAd& ad) {
  RemoveRewardedEvents(ad);
  // Loads without testing the retry time. Closing runs neither action: the reward arrives by its
  // own event, through OnSuccess.
  CreateAndLoadRewardedAd();
  log::info("RewardedAdClosed event received");
}

// ---- Rewarded interstitial

void AdsNetwork::CreateAndLoadRewardedInterstitialAd() {
  ads::AdsSdk* ads = sdk();
  if (!ads) return;
  // The callback holds a Handle instead of a bare pointer, so a reply that comes after the manager
  // is gone is dropped.
  ads->loadRewardedInterstitialAd(
      RewardedInterstitialId, CreateAdRequest(),
      [self = Handle<AdsNetwork>(this)](std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                        std::optional<ads::AdError> error) {
        if (AdsNetwork* me = self.get()) me->adLoadCallback(std::move(ad), std::move(error));
      });
}

void AdsNetwork::adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                std::optional<ads::AdError> error) {
  // Returns before the field is touched, so a failed load leaves an earlier ad in place.
  if (error || !ad) {
    log::info("Rewarded Interstitial Ad Not Loaded");
    return;
  }
  rewardedInterstitialAd = std::move(ad);
  ads::RewardedInterstitialAd& a = *rewardedInterstitialAd;
  std::weak_ptr<ads::RewardedInterstitialAd> raised = rewardedInterstitialAd;
  a.onAdFailedToPresentFullScreenContent.add(this, [this, raised](const ads::AdError&) {
    if (auto r = raised.lock()) HandleAdFailedToPresent(*r);
  });
  a.onAdDidPresentFullScreenContent.add(this, [this] { HandleAdDidPresent(); });
  a.onAdDidDismissFullScreenContent.add(this, [this, raised] {
    if (auto r = raised.lock()) HandleAdDidDismiss(*r);
  });
  a.onPaidEvent.add(this, [this](const ads::AdValue&) { HandlePaidEvent(); });
}

void AdsNetwork::ShowRewardedInterstitialAd() {
  // Only delivered ads reach this field, so a null test stands where the rewarded ad needs
  // isLoaded.
  if (!rewardedInterstitialAd) {
    log::info("Rewarded Interstitial ad is not ready yet");
    return;
  }
  rewardedInterstitialAd->show([self = Handle<AdsNetwork>(this)](const ads::Reward&) {
    if (AdsNetwork* me = self.get()) me->UserEarnedRewardCallback();
  });
  // The reply may replace the field while the shown ad is still up, which is why the handlers are
  // passed the ad that raised the event.
  CreateAndLoadRewardedInterstitialAd();
}

void AdsNetwork::RemoveRewardedInterstitialEvents(ads::RewardedInterstitialAd& ad) {
  ad.onAdFailedToPresentFullScreenContent.clear();
  ad.onAdDidPresentFullScreenContent.clear();
  ad.onAdDidDismissFullScreenContent.clear();
  ad.onPaidEvent.clear();
}

void AdsNetwork::UserEarnedRewardCallback() {
  log::info("Reward Interstitial");
}

void AdsNetwork::HandleAdFailedToPresent(ads::RewardedInterstitialAd& ad) {
  RemoveRewardedInterstitialEvents(ad);
  CreateAndLoadRewardedInterstitialAd();
  log::info("Rewarded interstitial ad has failed to present.");
}

void AdsNetwork::HandleAdDidPresent() {
  log::info("Rewarded interstitial ad has presented.");
}

void AdsNetwork::HandleAdDidDismiss(ads::RewardedInterstitialAd& ad) {
  RemoveRewardedInterstitialEvents(ad);
  CreateAndLoadRewardedInterstitialAd();
  log::info("Rewarded interstitial ad has dismissed presentation.");
}

void AdsNetwork::HandlePaidEvent() {
  log::info("Rewarded interstitial ad has received a paid event.");
}

}  // namespace hw
