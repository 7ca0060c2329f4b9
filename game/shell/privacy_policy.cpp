// PrivacyPolicy: the consent keys in the persistent store and the ads start-up request.
#include "game/shell/privacy_policy.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/store.h"
#include "engine/scene/registry.h"
#include "game/ads/ads_network.h"
#include "game/audio/audio_manager.h"

namespace hw {

// Switches the panel on the presence of one stored key, whatever its value, and on one flag that
// lives for the run. A later launch hides the panel through the same OnDisablePolicy as the
// button, so it also clicks and can store consent and start the ads.
void PrivacyPolicy::awake() {
  Store& store = *world().system<Store>();
  if (store.hasKey(kStartPolicy))
    OnDisablePolicy();
  else
    store.setInt(kStartPolicy, kStartPolicyValue);
}

void PrivacyPolicy::OnDisablePolicy() {
  AudioManager::instance->Play("Clicked");
  if (isFisrtTime) {
    // Later closings in the same run skip this block and just click and hide.
    isFisrtTime = false;
    world().service<Store>().setInt(kConsentSet, kConsentValue);
    if (!AdsNetwork::instance->initialized) AdsNetwork::instance->InitializeAds();
  }
  object().setActive(false);
}

void PrivacyPolicy::OnEnablePolicy() {
  AudioManager::instance->Play("Clicked");
  object().setActive(true);
}

void registerPrivacyPolicy(Registry& r) {
  r.add<PrivacyPolicy>("PrivacyPolicy")
      .method("OnDisablePolicy", &PrivacyPolicy::OnDisablePolicy)
      .method("OnEnablePolicy", &PrivacyPolicy::OnEnablePolicy);
}

}  // namespace hw
