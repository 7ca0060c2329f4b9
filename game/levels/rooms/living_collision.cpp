// The living-room target's contact rules.
#include "game/levels/rooms/living_collision.h"

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/living_manager.h"

namespace hw {

void LivingCollision::start() {
  manager = room::findManager<LivingManager>(world());
}

void LivingCollision::onTriggerEnter(Collider& other) {
  room::logContact(other);
  // A contact in the frame the target first appears comes before its start.
  if (!manager) manager = room::findManager<LivingManager>(world());
  LivingManager* m = manager.get();
  if (!m) return;
  Object& item = other.object();
  Handle<LivingManager> owner = m;
  room::applyNameRules(object(), item, room::isIndicatorOf<Drag>(object(), item), kRules,
                       {.effect = m->FireWorks.get()}, [owner](int slot) {
                         if (owner) owner->finishStep(slot);
                       });
}

void registerLivingCollision(Registry& r) {
  r.add<LivingCollision>("LivingCollision");
}

}  // namespace hw
