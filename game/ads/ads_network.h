// The game's one ad manager over the ads SDK: start-up with an offline retry, the banner's
// recorded visibility, the interstitial offer and its fallback rotation over a short list of
// ad-unit ids, the native-ad panel and its canvas, the rewarded and rewarded-interstitial ads,
// and the store link. It lives for the whole run; a copy arriving with a reloaded scene
// destroys itself at creation.
//
// Sections: ads_network.cpp (creation, start, initialization, scene-facing calls),
// ads_loading.cpp (requests, SDK event handlers, the native-ad fill, the store link),
// ads_rewarded.cpp (the rewarded formats).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/owned_action.h"
#include "engine/core/routine.h"
#include "engine/services/ads_sdk.h"
#include "game/ads/ad_policy.h"

namespace hw {

class Canvas;
class Object;
class RawImage;
class Registry;
class Text;

enum class BannerStatus { Show = 0, Hide = 1 };

class AdsNetwork : public Component {
 public:
  // ---- Authored in the scene
  Handle<Canvas> nativeAdCanvas;  // enabled and disabled by ShowNativeAd / HideNativeAd
  // Defaults: the ad network's published test ad-unit ids.
  std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
  std::string RewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  std::string NativeId = "ca-app-pub-3940256099942544/2247696110";
  std::string PackageName;
  // In order of preference; only the first three are ever tried by the rotation.
  std::vector<std::string> InterstitialIds;
  // Which formats are preloaded when initialization completes.
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  bool rewardedInterstitialUsed = true;
  bool nativeAdUsed = true;
  // The native-ad panel (inactive until an ad has filled it) and what shows the ad.
  Handle<Object> adNativePanel;
  Handle<RawImage> adIcon;
  Handle<RawImage> adChoices;
  Handle<Text> adHeadline;
  Handle<Text> adCallToAction;
  Handle<Text> adAdvertiser;

  // ---- Kept by the code
  BannerStatus statusOfBanner = BannerStatus::Show;  // the visibility the game last asked for
  int interstitialCounter = 0;                       // index of the id to load next: 0, 1, 2
  int interstitialsClosed = 0;  // interstitials closed so far this run (a screen watches it)
  std::shared_ptr<ads::BannerView> bannerView;
  std::shared_ptr<ads::InterstitialAd> interstitial;
  std::shared_ptr<ads::RewardedAd> rewardedAd;  // replaced by every load
  // The last one delivered by a successful load; never cleared.
  std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;
  std::shared_ptr<ads::NativeAd> nativeAd;  // the last native ad delivered
  bool nativeAdLoaded = false;              // an ad arrived; the next update fills the panel
  bool initialized = false;                 // the SDK reported initialization complete
  bool initializedCalled = false;           // a delayed initialization retry is waiting
  // What the rewarded ad's reward and failure run; kept until the next ShowRewardedAd with
  // actions. Bound to their owners: an owner gone with its scene is skipped.
  OwnedAction successAction;
  OwnedAction failAction;

  // The ad manager that survives scene loads; none until the first is created.
  static inline Handle<AdsNetwork> instance;
  // Whether the banner is taken to be on screen.
  static inline bool isBannerCreated = false;

  // ---- Scene-facing calls
  // Starts the SDK when the network is reachable, else retries every 5 s of real time.
  void InitializeAds();
  // Shows the loaded interstitial, or (online and initialized) starts loading one.
  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  void ShowNativeAd();
  void HideNativeAd();
  // Opens the game's store page ("market://details?id=" + PackageName).
  void RateUs();

  // ---- Rewarded formats (ads_rewarded.cpp)
  void CreateAndLoadRewardedAd();
  // Shows the rewarded ad if loaded, else logs that it is not ready.
  void ShowRewardedAd();
  // Keeps the actions, then shows the rewarded ad if loaded; else runs Fail at once (and,
  // online and initialized, starts a load).
  void ShowRewardedAd(OwnedAction Success, OwnedAction Fail);
  // Shows the last rewarded interstitial delivered and starts loading the next.
  void ShowRewardedInterstitialAd();

  // ---- Loading (ads_loading.cpp)
  ads::AdRequest CreateAdRequest() const;
  void RequestBanner();
  // Loads entry `id` of InterstitialIds (an index past the end: the rotation's next).
  void LoadInterstitial(int id);
  // Loads the entry at interstitialCounter, wrapping to 0.
  void LoadInterstitial();
  void RequestNativeAd();

  // ---- SDK events
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const ads::AdError& error);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const ads::AdError& error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  // Only stores the ad and raises nativeAdLoaded: the panel is filled by update().
  void HandleNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad);
  void HandleNativeAdFailedToLoad(const ads::AdError& error);
  // The rewarded ad's; `ad` is the one that raised the event.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const ads::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(ads::RewardedAd& ad, const ads::AdError& error);
  void OnSuccess();
  void HandleRewardedAdClosed(ads::RewardedAd& ad);
  // The rewarded interstitial's; `ad` is the one that raised the event.
  void adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                      std::optional<ads::AdError> error);
  void UserEarnedRewardCallback();
  void HandleAdFailedToPresent(ads::RewardedInterstitialAd& ad);
  void HandleAdDidPresent();
  void HandleAdDidDismiss(ads::RewardedInterstitialAd& ad);
  void HandlePaidEvent();
  // Detach the manager's handlers (its ads carry no others) from the ad that raised the event.
  static void RemoveRewardedEvents(ads::RewardedAd& ad);
  static void RemoveRewardedInterstitialEvents(ads::RewardedInterstitialAd& ad);

  // Creation: the first becomes `instance` and persistent (with its native-ad canvas);
  // a later one destroys its object at once and never starts.
  void awake() override;
  void start() override;
  // Fills the native-ad panel once after each native ad arrives.
  void update() override;

 private:
  struct InterstitialHandlers {
    int loaded = 0, failed = 0, opened = 0, closed = 0;
  };

  Routine InitializeWithTimeDelay();
  // The next interstitial round, after every id has failed in a row.
  Routine InterstitialRoundAfterBackoff();
  void onInitializationComplete();
  void detachInterstitialHandlers();
  void CreateAndLoadRewardedInterstitialAd();
  double realNow() const;
  void fillNativeAdPanel();
  ads::AdsSdk* sdk() const;
  bool online() const;

  bool initializeAsked_ = false;  // the SDK was asked to start; it is not asked again
  InterstitialHandlers interstitialHandlers_;
  int interstitialFailures_ = 0;      // failed loads in a row since the last fill or round
  bool interstitialWaiting_ = false;  // a round waits out its back-off
  RetryBackoff interstitialBackoff_;
  // A rewarded load that failed is not tried again before this real time.
  RetryBackoff rewardedBackoff_;
  double rewardedRetryAt_ = 0;
  std::shared_ptr<ads::AdLoader> nativeAdLoader_;
};

void registerAdsNetwork(Registry& r);

}  // namespace hw
