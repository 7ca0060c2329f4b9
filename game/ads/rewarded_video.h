// RewardedVideo: a scene component that loads one rewarded ad per run of the app, a second
// after the first such component starts, and logs on the reward which kind of screen loaded
// it. The ad and the once-per-run state are shared by every instance.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/services/ads_sdk.h"

namespace hw {

class Registry;

class RewardedVideo : public Component {
 public:
  enum class ActiveScene { MainMenu = 0, Selection = 1, Level = 2, Gameplay = 3 };

  // The network's published test ad-unit id for rewarded ads; nothing assigns another.
  static inline std::string NetworkRewardedVideoID = "ca-app-pub-3940256099942544/5224354917";
  static inline std::string RewardedInterstitialFinal;  // the id taken on the first start
  static inline std::string adUnitId;                   // the id of the last load
  static inline std::shared_ptr<ads::RewardedAd> rewardedAd;
  static inline bool FirstTimeFlag = false;  // the first start of the run has happened

  ActiveScene activeScene = ActiveScene::MainMenu;  // chooses the success line

  void start() override;
  // Run by name, a second after the first start.
  void CreateAndLoadRewardedAd();
  void ShowRewardedAd();

  // The ad's handlers belong to no component: the ad outlives the scene that loaded it, and
  // its reward is logged with the screen kind of the instance that loaded it.
  static void HandleRewardedAdLoaded();
  static void HandleRewardedAdFailedToLoad(const ads::AdError& error);
  static void HandleRewardedAdOpening();
  static void HandleRewardedAdFailedToShow(const ads::AdError& error);
  static void OnSuccess(ActiveScene scene);
  static void HandleRewardedAdClosed();

 private:
  friend void resetAdsStatics();
  // The instance whose delayed load is pending; none once it has run or its scene is gone.
  static inline Handle<RewardedVideo> loadScheduledBy;
};

void registerRewardedVideo(Registry& r);

// The ads components' statics as at process start (tests only).
void resetAdsStatics();

}  // namespace hw
