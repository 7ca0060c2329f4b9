// The bedroom's manager: level start, step routine and next handler.
#include "game/levels/rooms/bedroom_manager.h"

#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

// Backs the bedroom level: start and the next handler pass straight to shared room helpers, and
// the tray state kept here is handed to finishTrayStep whenever a target accepts an item.
void BedroomManager::start() {
  room::reportLevelStart(world());
}

void BedroomManager::NextScene1() {
  room::nextThroughLoading(world(), kNextSceneInd);
}

// Needs `next` to be set, as it is dereferenced on every step, not just the last.
void BedroomManager::finishStep(int slot) {
  room::finishTrayStep(CompleteCounter, Buttons, slot, kLastSlot, Ribbons.get(), *next);
}

void registerBedroomManager(Registry& r) {
  r.add<BedroomManager>("BedroomManager")
      .field("next", &BedroomManager::next)
      .field("Buttons", &BedroomManager::Buttons)
      .field("CompleteCounter", &BedroomManager::CompleteCounter)
      .field("FireWorks", &BedroomManager::FireWorks)
      .field("Ribbons", &BedroomManager::Ribbons)
      .method("NextScene1", &BedroomManager::NextScene1);
}

}  // namespace hw
