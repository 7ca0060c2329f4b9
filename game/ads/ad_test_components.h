// The ad test components a scene may hold (the ads test scene does): OpenAppDemoScript loads
// an app-open ad at start and shows it from a button; AdsCallingDemo's buttons call the ad
// manager; RewardedActionsDemo shows the manager's rewarded ad with a success and a failure
// action of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class Registry;
class Text;

class OpenAppDemoScript : public Component {
 public:
  void start() override;
  void ShowOpenAppAd();
};

// Each a direct call of the ad manager's operation of (nearly) the same name.
class AdsCallingDemo : public Component {
 public:
  void Initialization();
  void ShowIntersititial();
  void ShowBanner();
  void HideBanner();
};

class RewardedActionsDemo : public Component {
 public:
  Handle<Text> result;  // "Reward!" or "No reward" (optional)
  void ShowRewardedAdWithActions();

 private:
  void report(const char* line, const char* shown);
};

void registerAdTestComponents(Registry& r);

}  // namespace hw
