// The ad test components: app-open demo, ad manager calls, rewarded ad with actions.
#include "game/ads/ad_test_components.h"

#include "engine/core/log.h"
#include "engine/core/owned_action.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "game/ads/ads_network.h"
#include "game/ads/app_open_ad_manager.h"

namespace hw {

// Passes scene events on to the two ad managers and holds no ad state of its own. The app-open
// manager is reached through the world, the other through its static instance, which its awake
// sets, so that must have run before a button calls it. Rewarded results come back through two
// actions that end in one report.
void OpenAppDemoScript::start() {
  AppOpenAdManager::Instance(world()).LoadAd();
}

void OpenAppDemoScript::ShowOpenAppAd() {
  AppOpenAdManager::Instance(world()).ShowAdIfAvailable();
}

void AdsCallingDemo::Initialization() {
  AdsNetwork::instance->InitializeAds();
}

void AdsCallingDemo::ShowIntersititial() {
  // With no interstitial loaded, nothing is shown; the call can only start a load for a later
  // press.
  AdsNetwork::instance->ShowInterstitial();
}

void AdsCallingDemo::ShowBanner() {
  AdsNetwork::instance->ShowBanner();
}

void AdsCallingDemo::HideBanner() {
  // Before initialization this only records the wish; the banner requested later is hidden when
  // its load event arrives.
  AdsNetwork::instance->HideBanner();
}

void RewardedActionsDemo::ShowRewardedAdWithActions() {
  AdsNetwork::instance->ShowRewardedAd(
      OwnedAction(this, [this] { report("Rewarded demo: reward granted", "Reward!"); }),
      OwnedAction(this, [this] { report("Rewarded demo: no reward", "No reward"); }));
}

void RewardedActionsDemo::report(const char* line, const char* shown) {
  log::info(line);
  // The log line is written even when no text is set.
  if (Text* t = result.get()) t->setText(shown);
}

void registerAdTestComponents(Registry& r) {
  r.add<OpenAppDemoScript>("OpenAppDemoScript")
      .method("ShowOpenAppAd", &OpenAppDemoScript::ShowOpenAppAd);
  r.add<AdsCallingDemo>("AdsCallingDemo")
      .method("Initialization", &AdsCallingDemo::Initialization)
      .method("ShowIntersititial", &AdsCallingDemo::ShowIntersititial)
      .method("ShowBanner", &AdsCallingDemo::ShowBanner)
      .method("HideBanner", &AdsCallingDemo::HideBanner);
  r.add<RewardedActionsDemo>("RewardedActionsDemo")
      .field("result", &RewardedActionsDemo::result)
      .method("ShowRewardedAdWithActions", &RewardedActionsDemo::ShowRewardedAdWithActions);
}

}  // namespace hw
