// The kitchen target's contact rule.
#include "game/levels/rooms/kitchen_collision.h"

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "game/interaction/kitchen_drag.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

// Passes each accepted contact on to the shared placement reaction and counts it with the manager
// once that reaction has finished.
void KitchenCollision::start() {
  manager = room::findManager<KitchenManager>(world());
  if (KitchenManager* m = manager.get()) KitchenManager::setCollidersEnabled(m->Img2, true);
}

void KitchenCollision::onTriggerEnter(Collider& other) {
  room::logContact(other);
  // The lookup is repeated here for a contact that arrives while the handle is still empty.
  if (!manager) manager = room::findManager<KitchenManager>(world());
  KitchenManager* m = manager.get();
  Object& item = other.object();
  if (!m || !room::isIndicatorOf<KitchenDrag>(object(), item)) return;
  // The step runs when the target's colour tween ends, so the manager is held by handle and tested
  // again then.
  Handle<KitchenManager> owner = m;
  room::placeItem(object(), item, {.effect = m->FireWorks.get(), .hideItemParent = true}, [owner] {
    if (owner) owner->finishStep();
  });
}

void registerKitchenCollision(Registry& r) {
  r.add<KitchenCollision>("KitchenCollision");
}

}  // namespace hw
