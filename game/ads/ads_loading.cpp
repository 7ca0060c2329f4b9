// The ad manager's loading: the banner and its recorded visibility, the interstitial and its
// rotation over InterstitialIds, the native ad and its panel, the store link, and the SDK
// event handlers with their log lines.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_policy.h"
#include "game/ads/ads_network.h"

namespace hw {

ads::AdRequest AdsNetwork::CreateAdRequest() const {
  // No keywords or extras; directed to children and not personalised, as every request of a
  // game for children must be.
  if (ads::AdsSdk* ads = sdk()) return childDirectedRequest(*ads);
  return ads::AdRequest::Builder().forChildren().build();
}

// ---- Banner

void AdsNetwork::RequestBanner() {
  ads::AdsSdk* ads = sdk();
  if (!ads) return;
  if (bannerView) {
    bannerView->destroy();
    bannerView.reset();
  }
  bannerView = ads->createBannerView(BannerID, ads::AdSize::smartBanner(), ads::AdPosition::Top);
  bannerView->onAdLoaded.add(this, [this] { HandleOnAdLoaded(); });
  bannerView->onAdFailedToLoad.add(this,
                                   [this](const ads::AdError& e) { HandleOnAdFailedToLoad(e); });
  bannerView->onAdOpening.add(this, [this] { HandleOnAdOpened(); });
  bannerView->onAdClosed.add(this, [this] { HandleOnAdClosed(); });
  bannerView->loadAd(CreateAdRequest());
  isBannerCreated = true;
}

void AdsNetwork::HandleOnAdLoaded() {
  log::info("HandleAdLoaded event received");
  // The SDK shows a banner when it loads; apply what the game asked for meanwhile.
  if (statusOfBanner == BannerStatus::Hide) {
    if (bannerView) bannerView->hide();
    isBannerCreated = false;
  } else {
    isBannerCreated = true;
  }
}

void AdsNetwork::HandleOnAdFailedToLoad(const ads::AdError& error) {
  log::info("HandleFailedToReceiveAd event received with message: " + error.toString());
}

void AdsNetwork::HandleOnAdOpened() {
  log::info("HandleAdOpened event received");
}

void AdsNetwork::HandleOnAdClosed() {
  log::info("HandleAdClosed event received");
}

// ---- Interstitial

void AdsNetwork::LoadInterstitial(int id) {
  // An empty list has nothing to request.
  if (InterstitialIds.empty()) return;
  if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial();
    return;
  }
  ads::AdsSdk* ads = sdk();
  if (!ads) return;
  if (interstitial) interstitial->destroy();
  interstitial = ads->createInterstitialAd(InterstitialIds[id]);
  interstitialHandlers_ = {
      interstitial->onAdLoaded.add(this, [this] { HandleInterstitialLoaded(); }),
      interstitial->onAdFailedToLoad.add(
          this, [this](const ads::AdError& e) { HandleInterstitialFailedToLoad(e); }),
      interstitial->onAdOpening.add(this, [this] { HandleInterstitialOpened(); }),
      interstitial->onAdClosed.add(this, [this] { HandleInterstitialClosed(); }),
  };
  interstitial->loadAd(CreateAdRequest());
}

void AdsNetwork::LoadInterstitial() {
  if (InterstitialIds.empty()) return;
  if (interstitialCounter >= 0 && interstitialCounter < static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial(interstitialCounter);
  } else {
    interstitialCounter = 0;
    LoadInterstitial(0);
  }
}

void AdsNetwork::detachInterstitialHandlers() {
  if (!interstitial) return;
  interstitial->onAdLoaded.remove(interstitialHandlers_.loaded);
  interstitial->onAdFailedToLoad.remove(interstitialHandlers_.failed);
  interstitial->onAdOpening.remove(interstitialHandlers_.opened);
  interstitial->onAdClosed.remove(interstitialHandlers_.closed);
}

void AdsNetwork::HandleInterstitialLoaded() {
  log::info("HandleInterstitialLoaded event received");
  // A fill resets the rotation: the load after this ad closes starts from the first id.
  interstitialCounter = 0;
  interstitialFailures_ = 0;
  interstitialBackoff_.reset();
}

void AdsNetwork::HandleInterstitialFailedToLoad(const ads::AdError& error) {
  log::info("HandleInterstitialFailedToLoad event received with message: " + error.toString());
  detachInterstitialHandlers();
  // The waterfall over the first three ids: 0 → 1 → 2 → 0.
  interstitialCounter = interstitialCounter == 0 ? 1 : interstitialCounter == 1 ? 2 : 0;
  ++interstitialFailures_;
  if (!online() || !initialized) return;
  // Within a round the next id is asked at once; once every id has failed in a row, the
  // next round waits, so a network with nothing to give is not asked back to back all day.
  const int round = std::min(static_cast<int>(InterstitialIds.size()), 3);
  if (interstitialFailures_ < round) {
    LoadInterstitial();
    return;
  }
  interstitialFailures_ = 0;
  world().startRoutine(this, InterstitialRoundAfterBackoff());
}

Routine AdsNetwork::InterstitialRoundAfterBackoff() {
  interstitialWaiting_ = true;
  co_await waitRealSeconds(interstitialBackoff_.next());
  interstitialWaiting_ = false;
  if (online() && initialized) LoadInterstitial();
}

void AdsNetwork::HandleInterstitialOpened() {
  log::info("HandleInterstitialOpened event received");
}

void AdsNetwork::HandleInterstitialClosed() {
  log::info("HandleInterstitialClosed event received");
  ++interstitialsClosed;
  detachInterstitialHandlers();
  LoadInterstitial();
}

// ---- Native ad

void AdsNetwork::RequestNativeAd() {
  ads::AdsSdk* ads = sdk();
  if (!ads) return;
  nativeAdLoader_ = ads->createNativeAdLoader(NativeId);
  nativeAdLoader_->onNativeAdLoaded.add(
      this, [this](const std::shared_ptr<ads::NativeAd>& ad) { HandleNativeAdLoaded(ad); });
  nativeAdLoader_->onAdFailedToLoad.add(
      this, [this](const ads::AdError& e) { HandleNativeAdFailedToLoad(e); });
  nativeAdLoader_->loadAd(CreateAdRequest());
}

void AdsNetwork::HandleNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad) {
  log::info("Native ad loaded.");
  nativeAd = std::move(ad);
  nativeAdLoaded = true;
}

void AdsNetwork::HandleNativeAdFailedToLoad(const ads::AdError& error) {
  log::info("Native ad failed to load: " + error.toString());
}

void AdsNetwork::update() {
  if (!nativeAdLoaded) return;
  nativeAdLoaded = false;
  fillNativeAdPanel();
}

void AdsNetwork::fillNativeAdPanel() {
  if (!nativeAd) return;
  RawImage* icon = adIcon.get();
  RawImage* choices = adChoices.get();
  Text* headline = adHeadline.get();
  Text* callToAction = adCallToAction.get();
  Text* advertiser = adAdvertiser.get();
  if (icon) icon->setTexture(nativeAd->getIconTexture());
  if (choices) choices->setTexture(nativeAd->getAdChoicesLogoTexture());
  if (headline) headline->setText(nativeAd->getHeadlineText());
  if (advertiser) advertiser->setText(nativeAd->getAdvertiserText());
  if (callToAction) callToAction->setText(nativeAd->getCallToActionText());
  // Registered so that a tap on any of them counts as a click on the ad.
  nativeAd->registerIconImageObject(icon ? &icon->object() : nullptr);
  nativeAd->registerAdChoicesLogoObject(choices ? &choices->object() : nullptr);
  nativeAd->registerHeadlineTextObject(headline ? &headline->object() : nullptr);
  nativeAd->registerCallToActionObject(callToAction ? &callToAction->object() : nullptr);
  nativeAd->registerAdvertiserTextObject(advertiser ? &advertiser->object() : nullptr);
  if (Object* panel = adNativePanel.get()) panel->setActive(true);
}

// ---- Store link

void AdsNetwork::RateUs() {
  if (Device* device = world().system<Device>())
    device->openLinkOut("market://details?id=" + PackageName);
}

}  // namespace hw
