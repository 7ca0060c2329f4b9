// The house-front target's contact rules.
#include "game/levels/rooms/house_collision.h"

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/house_manager.h"

namespace hw {

void HouseCollision::start() {
  manager = room::findManager<HouseManager>(world());
}

void HouseCollision::onTriggerEnter(Collider& other) {
  room::logContact(other);
  // A target is shown by its item's first drag, so its first contact can come before its start.
  if (!manager) manager = room::findManager<HouseManager>(world());
  HouseManager* m = manager.get();
  if (!m) return;
  Object& item = other.object();
  Handle<HouseManager> owner = m;
  room::applyNameRules(object(), item, room::isIndicatorOf<Drag>(object(), item), kRules,
                       {.effect = m->Poof.get(), .hideItemParent = true}, [owner](int step) {
                         if (owner) owner->finishStep(step);
                       });
}

void registerHouseCollision(Registry& r) {
  r.add<HouseCollision>("HouseCollision");
}

}  // namespace hw
