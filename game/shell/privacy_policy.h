// The privacy panel of the home scene: shown on the very first launch until the player
// closes it; its first closing in a run records consent and makes sure the ads start.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Registry;

class PrivacyPolicy : public Component {
 public:
  static constexpr const char* kStartPolicy = "StartPolicy";  // present: shown before
  static constexpr const char* kConsentSet = "ConsentSet";
  static constexpr int kStartPolicyValue = 100;
  static constexpr int kConsentValue = 1;

  // When the panel first becomes active: hides itself if the policy was shown on an earlier
  // launch, else records that it is being shown now and stays.
  void awake() override;
  // "Clicked"; on the first closing of the run consent is stored and the ads are asked to
  // start if they have not; then the panel hides itself.
  void OnDisablePolicy();
  // "Clicked", then the panel shows itself.
  void OnEnablePolicy();

 private:
  // Set when the process starts; cleared by the first closing.
  static inline bool isFisrtTime = true;
  friend void resetShellStatics();
};

void registerPrivacyPolicy(Registry& r);

}  // namespace hw
