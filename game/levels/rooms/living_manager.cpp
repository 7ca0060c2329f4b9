// The living room's manager: level start, step routine and next handler.
#include "game/levels/rooms/living_manager.h"

#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

// Reports the level's start, turns finished placements into tray steps and leaves for the next
// scene, all through shared room and level functions.
void LivingManager::start() {
  room::reportLevelStart(world());
}

void LivingManager::NextScene() {
  room::nextThroughLoading(world(), kNextSceneInd);
}

// Slots 0 to 5 advance the tray and 6 completes it. `next` is dereferenced on each call, so it
// must be set before the first placement.
void LivingManager::finishStep(int slot) {
  room::finishTrayStep(CompleteCounter, Buttons, slot, kLastSlot, Ribbons.get(), *next);
}

void registerLivingManager(Registry& r) {
  r.add<LivingManager>("LivingManager")
      .field("next", &LivingManager::next)
      .field("Buttons", &LivingManager::Buttons)
      .field("CompleteCounter", &LivingManager::CompleteCounter)
      .field("Ribbons", &LivingManager::Ribbons)
      .field("FireWorks", &LivingManager::FireWorks)
      .method("NextScene", &LivingManager::NextScene);
}

}  // namespace hw
