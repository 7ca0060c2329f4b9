// Registers the physics components and installs the physics system.
#include "engine/physics/module.h"

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/registry.h"

namespace hw {

// Tells a registry the names and editable members of the two collider types, and gives a world the
// system that runs them. Both types bind the shared members through the Collider base, so only
// size or radius differs.
void registerPhysicsComponents(Registry& r) {
  r.add<BoxCollider2D>("BoxCollider2D")
      .field("size", &BoxCollider2D::size)
      .field("offset", &Collider::offset)
      .field("pressSize", &Collider::pressSize)
      .field("isTrigger", &Collider::isTrigger);
  r.add<CircleCollider2D>("CircleCollider2D")
      .field("radius", &CircleCollider2D::radius)
      .field("offset", &Collider::offset)
      .field("pressSize", &Collider::pressSize)
      .field("isTrigger", &Collider::isTrigger);
}

void installPhysicsSystem(World& world, const EngineConfig&) {
  // The constructor picks up colliders already active and enabled, so objects may exist before
  // this call.
  world.addSystem(std::make_unique<PhysicsSystem>(world));
}

}  // namespace hw
