// The tray rooms' manager and target, driven by each level's rule table.
#include "game/levels/rooms/tray_room.h"

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "game/interaction/drag.h"

namespace hw {

void TrayRoomManager::start() {
  level::reportLevelStart(world());
}

void TrayRoomManager::goNext() {
  level::nextThroughLoading(world(), level_.nextSceneInd);
}

void TrayRoomManager::finishStep(int slot) {
  const int lastSlot = static_cast<int>(level_.rules.size()) - 1;
  room::finishTrayStep(CompleteCounter, Buttons, slot, lastSlot, Ribbons.get(), *next);
}

void TrayRoomTarget::start() {
  manager = room::findManager<TrayRoomManager>(world());
}

void TrayRoomTarget::onTriggerEnter(Collider& other) {
  room::logContact(other);
  // A contact in the frame the target first appears comes before its start.
  if (!manager) manager = room::findManager<TrayRoomManager>(world());
  TrayRoomManager* m = manager.get();
  if (!m) return;
  Object& item = other.object();
  Handle<TrayRoomManager> owner = m;
  room::applyNameRules(object(), item, room::isIndicatorOf<Drag>(object(), item), m->level().rules,
                       {.effect = m->FireWorks.get()}, [owner](int slot) {
                         if (owner) owner->finishStep(slot);
                       });
}

}  // namespace hw
