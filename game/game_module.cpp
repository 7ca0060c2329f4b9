// Registers every game component type.
#include "game/game_module.h"

#include "engine/scene/registry.h"
#include "game/ads/ads_network.h"
#include "game/audio/audio_manager.h"
#include "game/decor/move_tween_helper.h"
#include "game/shell/shell_statics.h"

namespace hw {

// Fills the global registry with the game's component types, one group at a time, and separately
// resets the statics that outlive a world.
void registerGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = Registry::global();
  registerShellComponents(r);
  registerAudioGameComponents(r);
  registerInteractionComponents(r);
  registerRoomComponents(r);
  registerWoodComponents(r);
  registerQuizComponents(r);
  registerAdsComponents(r);
  registerDecorComponents(r);
}

// Leaves the registration flag alone: registered types stay valid for the next world, so they are
// not added twice.
void resetGameStatics() {
  resetShellStatics();
  AdsNetwork::instance = {};
  AdsNetwork::isBannerCreated = false;
  AudioManager::instance = {};
  MoveTweenHelper::playTweenForOnce = true;
}

}  // namespace hw
