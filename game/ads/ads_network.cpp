// The ad manager's creation, start, SDK initialization with its offline retry, and the calls
// the scenes make: banner visibility, the interstitial offer, the native-ad canvas.
#include "game/ads/ads_network.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/reachability.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace hw {

namespace {
constexpr double kRetrySeconds = 5;
}

ads::AdsSdk* AdsNetwork::sdk() const {
  return world().system<ads::AdsSdk>();
}

bool AdsNetwork::online() const {
  const Reachability* r = world().system<Reachability>();
  return r && r->current() != NetworkReachability::NotReachable;
}

void AdsNetwork::awake() {
  if (instance) {
    // Its own canvas is left to its scene: made persistent, it would outlive every later
    // scene with no manager to show or hide it.
    world().destroyNow(&object());
    return;
  }
  world().dontDestroyOnLoad(&object());
  instance = this;
  // The flag belongs to this run's banner; nothing has shown one yet.
  isBannerCreated = false;
  if (Canvas* canvas = nativeAdCanvas.get()) world().dontDestroyOnLoad(&canvas->object());
}

void AdsNetwork::start() {
  if (!initialized) {
    if (PackageName.empty())
      log::error("Enter a valid package name in inspector view!");
    else
      log::info("Package Name IS :" + PackageName);
  }
  interstitialCounter = 0;
  if (Object* panel = adNativePanel.get()) panel->setActive(false);
  InitializeAds();
}

void AdsNetwork::InitializeAds() {
  // Once asked, the SDK is starting: the privacy panel's request and the manager's own start
  // must not preload every format twice.
  if (initialized || initializeAsked_) return;
  ads::AdsSdk* ads = sdk();
  if (online() && ads) {
    initializeAsked_ = true;
    // Configured before the SDK starts, so that nothing it fetches is aimed at adults.
    ads->setRequestConfiguration(ads::RequestConfiguration::forChildren());
    ads->initialize([self = Handle<AdsNetwork>(this)](const ads::InitializationStatus&) {
      if (AdsNetwork* me = self.get()) me->onInitializationComplete();
    });
    ads->setiOSAppPauseOnBackground(true);
    return;
  }
  world().startRoutine(this, InitializeWithTimeDelay());
}

Routine AdsNetwork::InitializeWithTimeDelay() {
  // Only the first routine waits for the retry; one started while it waits ends at once.
  const bool retry = !initializedCalled;
  if (retry) initializedCalled = true;
  co_await waitRealSeconds(retry ? kRetrySeconds : 0);
  if (!retry) co_return;
  initializedCalled = false;
  InitializeAds();
}

void AdsNetwork::onInitializationComplete() {
  initialized = true;
  if (intersitialUsed) LoadInterstitial(0);
  if (bannerUsed) RequestBanner();
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  if (nativeAdUsed) RequestNativeAd();
  if (rewardedInterstitialUsed) CreateAndLoadRewardedInterstitialAd();
}

void AdsNetwork::ShowBanner() {
  statusOfBanner = BannerStatus::Show;
  if (!initialized) return;
  if (!bannerView) {
    RequestBanner();
    return;
  }
  if (isBannerCreated) return;
  isBannerCreated = true;
  bannerView->show();
}

void AdsNetwork::HideBanner() {
  statusOfBanner = BannerStatus::Hide;
  if (!initialized) return;
  if (isBannerCreated && bannerView) {
    isBannerCreated = false;
    bannerView->hide();
  }
}

void AdsNetwork::ShowInterstitial() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return;
  }
  // While a round waits out its back-off, the round itself asks when it is due.
  if (online() && initialized && !interstitialWaiting_) LoadInterstitial();
}

void AdsNetwork::ShowNativeAd() {
  if (Canvas* canvas = nativeAdCanvas.get()) canvas->setEnabled(true);
}

void AdsNetwork::HideNativeAd() {
  if (Canvas* canvas = nativeAdCanvas.get()) canvas->setEnabled(false);
}

void registerAdsNetwork(Registry& r) {
  r.add<AdsNetwork>("AdsNetwork")
      .field("nativeAdCanvas", &AdsNetwork::nativeAdCanvas)
      .field("BannerID", &AdsNetwork::BannerID)
      .field("RewardedVideoId", &AdsNetwork::RewardedVideoId)
      .field("RewardedInterstitialId", &AdsNetwork::RewardedInterstitialId)
      .field("NativeId", &AdsNetwork::NativeId)
      .field("PackageName", &AdsNetwork::PackageName)
      .field("InterstitialIds", &AdsNetwork::InterstitialIds)
      .field("bannerUsed", &AdsNetwork::bannerUsed)
      .field("intersitialUsed", &AdsNetwork::intersitialUsed)
      .field("rewardedAdUsed", &AdsNetwork::rewardedAdUsed)
      .field("rewardedInterstitialUsed", &AdsNetwork::rewardedInterstitialUsed)
      .field("nativeAdUsed", &AdsNetwork::nativeAdUsed)
      .field("adNativePanel", &AdsNetwork::adNativePanel)
      .field("adIcon", &AdsNetwork::adIcon)
      .field("adChoices", &AdsNetwork::adChoices)
      .field("adHeadline", &AdsNetwork::adHeadline)
      .field("adCallToAction", &AdsNetwork::adCallToAction)
      .field("adAdvertiser", &AdsNetwork::adAdvertiser)
      .method("InitializeAds", &AdsNetwork::InitializeAds)
      .method("ShowInterstitial", &AdsNetwork::ShowInterstitial)
      .method("ShowBanner", &AdsNetwork::ShowBanner)
      .method("HideBanner", &AdsNetwork::HideBanner)
      .method("ShowNativeAd", &AdsNetwork::ShowNativeAd)
      .method("HideNativeAd", &AdsNetwork::HideNativeAd)
      .method("RateUs", &AdsNetwork::RateUs)
      .method("ShowRewardedAd", static_cast<void (AdsNetwork::*)()>(&AdsNetwork::ShowRewardedAd))
      .method("ShowRewardedInterstitialAd", &AdsNetwork::ShowRewardedInterstitialAd);
}

}  // namespace hw
