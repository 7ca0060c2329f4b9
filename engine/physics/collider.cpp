// Colliders join the physics system while active and enabled.
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace hw {

Collider::~Collider() {
  if (system_) system_->remove(*this);
}

void Collider::onEnable() {
  if (auto* physics = world().system<PhysicsSystem>()) physics->add(*this);
}

void Collider::onDisable() {
  if (system_) system_->remove(*this);
}

}  // namespace hw
