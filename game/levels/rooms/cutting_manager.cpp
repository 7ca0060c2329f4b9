// The grinder's manager: its start and the next handler.
#include "game/levels/rooms/cutting_manager.h"

#include "engine/scene/registry.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

// Gives the grinder level its start report and its way out; nothing here advances the play, since
// CuttingCollision raises CutCounter and shows `next` through the references that registration
// exposes to the scene.
void CuttingManager::start() {
  level::reportLevelStart(world());
}

void CuttingManager::NextScene() {
  level::nextThroughLoading(world(), kNextSceneInd, /*click=*/false);
}

void registerCuttingManager(Registry& r) {
  using M = CuttingManager;
  r.add<M>("CuttingManager")
      .field("Woods", &M::Woods)
      .field("Grinder", &M::Grinder)
      .field("next", &M::next)
      .field("Indicator", &M::Indicator)
      .field("text", &M::text)
      .field("CutCounter", &M::CutCounter)
      .method("NextScene", &M::NextScene);
}

}  // namespace hw
