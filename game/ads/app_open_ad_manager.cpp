// AppOpenAdManager: the load callback, the four-hour freshness and the shown ad's events.
#include "game/ads/app_open_ad_manager.h"

#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ad_policy.h"

namespace hw {

namespace {
// Keeps one app-open ad and the time it arrived. A show request goes ahead only if that ad is
// younger than this limit and none is on screen; it then hooks the event handlers and shows the
// ad. Dismissal or a failure to present drops the ad and requests another. Age is checked only on
// a show request, so a stale ad stays in the field until a load replaces it.
constexpr auto kFreshFor = std::chrono::hours(4);
}

AppOpenAdManager& AppOpenAdManager::Instance(World& world) {
  if (auto* manager = world.system<AppOpenAdManager>()) return *manager;
  return world.addSystem(std::make_unique<AppOpenAdManager>(world));
}

Device::Clock::time_point AppOpenAdManager::now() const {
  // Falls back to the system clock when the world has no Device.
  const Device* device = world_.system<Device>();
  return device ? device->utcNow() : Device::Clock::now();
}

bool AppOpenAdManager::IsAdAvailable() const {
  // The limit is exclusive: an ad loaded at 08:00 is available at 11:59 and refused at 12:00.
  return ad && now() - loadTime < kFreshFor;
}

void AppOpenAdManager::LoadAd() {
  ads::AdsSdk* sdk = world_.system<ads::AdsSdk>();
  if (!sdk) return;
  // The world owns both: the SDK drops this callback if it ends first.
  sdk->loadAppOpenAd(
      AD_UNIT_ID, ads::ScreenOrientation::Portrait, childDirectedRequest(*sdk),
      [this](std::shared_ptr<ads::AppOpenAd> loaded, std::optional<ads::AdError> e) {
        // A failed load leaves both the previous ad and its loadTime as they were.
        if (e || !loaded) {
          log::info("Failed to load the ad. (reason: " + (e ? e->message : std::string()) + ")");
          return;
        }
        ad = std::move(loaded);
        loadTime = now();
      });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  ad->onAdDidDismissFullScreenContent.add([this] { HandleAdDidDismissFullScreenContent(); });
  ad->onAdFailedToPresentFullScreenContent.add(
      [this](const ads::AdError& e) { HandleAdFailedToPresentFullScreenContent(e); });
  ad->onAdDidPresentFullScreenContent.add([this] { HandleAdDidPresentFullScreenContent(); });
  ad->onAdDidRecordImpression.add([this] { HandleAdDidRecordImpression(); });
  ad->onPaidEvent.add([this](const ads::AdValue& v) { HandlePaidEvent(v); });
  ad->show();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
  log::info("Closed app open ad");
  ad.reset();
  isShowingAd = false;
  LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const ads::AdError& error) {
  log::info("Failed to present the ad (reason: " + error.message + ")");
  // isShowingAd is left alone here, since only the presented event raises it.
  ad.reset();
  LoadAd();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
  log::info("Displayed app open ad");
  isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() {
  log::info("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const ads::AdValue& value) {
  // The line has no closing parenthesis: it is written as the ad network's sample writes it.
  log::info("Received paid event. (currency: " + value.currencyCode +
            ", value: " + std::to_string(value.value));
}

}  // namespace hw
