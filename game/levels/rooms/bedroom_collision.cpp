// The bedroom target's contact rules.
#include "game/levels/rooms/bedroom_collision.h"

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/bedroom_manager.h"

namespace hw {

void BedroomCollision::start() {
  manager = room::findManager<BedroomManager>(world());
}

void BedroomCollision::onTriggerEnter(Collider& other) {
  room::logContact(other);
  // A contact in the frame the target first appears comes before its start.
  if (!manager) manager = room::findManager<BedroomManager>(world());
  BedroomManager* m = manager.get();
  if (!m) return;
  Object& item = other.object();
  Handle<BedroomManager> owner = m;
  room::applyNameRules(object(), item, room::isIndicatorOf<Drag>(object(), item), kRules,
                       {.effect = m->FireWorks.get()}, [owner](int slot) {
                         if (owner) owner->finishStep(slot);
                       });
}

void registerBedroomCollision(Registry& r) {
  r.add<BedroomCollision>("BedroomCollision");
}

}  // namespace hw
