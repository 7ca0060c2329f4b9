// Registers every game component type.
#include "game/game_module.h"

#include "engine/scene/registry.h"

namespace hw {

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

}  // namespace hw
