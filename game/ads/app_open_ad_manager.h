// AppOpenAdManager: one app-open ad, kept for under four hours, shown on request when it is
// fresh and none is on screen, and reloaded after each use. Nothing shows it at launch or
// on return to the foreground (an app for children shows no ad then); only the test
// component OpenAppDemoScript loads and shows it.
//
// A plain object owned by the world (a System with no frame work), created on first use of
// Instance; it reads the time from the Device's clock, so tests can move it on.
#pragma once

#include <memory>

#include "engine/core/system.h"
#include "engine/device/device.h"
#include "engine/services/ads_sdk.h"

namespace hw {

class World;

class AppOpenAdManager : public System {
 public:
  // The network's published test ad-unit id for app-open ads.
  static constexpr const char* AD_UNIT_ID = "ca-app-pub-3940256099942544/3419835294";

  explicit AppOpenAdManager(World& world) : world_(world) {}
  // The world's one manager, created the first time.
  static AppOpenAdManager& Instance(World& world);

  void LoadAd();
  // Shows the ad if it is fresh (loaded under four hours ago) and no app-open ad is on screen.
  void ShowAdIfAvailable();

  std::shared_ptr<ads::AppOpenAd> ad;  // loaded and not used yet
  bool isShowingAd = false;            // from its presented event until it is dismissed
  Device::Clock::time_point loadTime;  // when `ad` arrived (UTC)

 private:
  bool IsAdAvailable() const;
  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const ads::AdError& error);
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidRecordImpression();
  void HandlePaidEvent(const ads::AdValue& value);
  Device::Clock::time_point now() const;

  World& world_;
};

}  // namespace hw
