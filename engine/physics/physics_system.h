// Trigger contacts between the world's colliders, and point queries for input.
//
// Each frame (System::contacts) every registered collider's shape follows its object; a pair
// in which at least one collider is a trigger and whose shapes start to overlap is an entry.
// Entries are collected during the step and delivered after it: the components of both
// objects get onTriggerEnter(other), first those of the trigger's object (of two triggers, the
// one registered first); entries go in hierarchy order of that first object. An entry is
// dropped if, when its turn comes, either collider is gone, disabled or inactive (a callback
// before it may have changed that). A collider that is disabled or whose object is deactivated
// leaves the system and its contacts end silently; enabled again, it enters anew.
// Colliders of the same object never form a pair.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace hw {

class Collider;
class World;

class PhysicsSystem : public System {
 public:
  // Registers the colliders of the world that are already active and enabled.
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void contacts(World& world) override;

  // Active, enabled colliders containing the world point, topmost first (later in hierarchy
  // order is on top). Uses the transforms as they are now.
  std::vector<Collider*> overlapPoint(Vec2 world);
  // As overlapPoint, and also the colliders whose press area (Collider::pressSize) holds the
  // point: what a finger pressing there lands on.
  std::vector<Collider*> pressPoint(Vec2 world);
  // Whether the two were overlapping at the last step (a tracked pair only).
  bool touching(const Collider& a, const Collider& b) const;
  std::size_t colliderCount() const;

  // Called by colliders as they are enabled and disabled.
  void add(Collider& collider);
  void remove(Collider& collider);

 private:
  std::vector<Collider*> pointQuery(Vec2 world, bool pressAreas);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hw
