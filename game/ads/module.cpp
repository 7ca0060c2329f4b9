// Registers the components of game/ads.
#include "engine/scene/registry.h"
#include "game/ads/ad_test_components.h"
#include "game/ads/ads_network.h"
#include "game/ads/rewarded_video.h"
#include "game/game_module.h"

namespace hw {

void registerAdsComponents(Registry& r) {
  registerAdsNetwork(r);
  registerRewardedVideo(r);
  registerAdTestComponents(r);
}

}  // namespace hw
