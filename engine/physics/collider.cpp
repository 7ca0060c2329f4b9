// Colliders join the physics system while active and enabled.
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/collider_geometry.h"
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

bool Collider::containsPoint(Vec2 world) const {
  ColliderGeometry g;
  buildGeometry(g, geometryKeyOf(*this), shape_ == Shape::Circle);
  return g.contains(world);
}

}  // namespace hw
