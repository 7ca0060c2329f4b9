// 2D colliders: a box or a circle on an object, following its world transform every frame.
//
// A collider whose object is active and which is enabled takes part in contacts; a trigger
// collider reports every collider that starts to overlap it (PhysicsSystem).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hw {

class PhysicsSystem;

class Collider : public Component {
 public:
  enum class Shape { Box, Circle };

  // A trigger reports what enters it; contacts between two non-triggers are not tracked.
  bool isTrigger = false;
  // The shape's centre in the object's local units.
  Vec2 offset{0, 0};
  // World units around the shape's centre where a press lands on it too, beyond the shape
  // (a child's fingertip is wider than a thin rug); 0 in either direction: the shape only.
  // Only presses use it: contacts keep the shape.
  Vec2 pressSize{0, 0};

  Shape shape() const { return shape_; }

  ~Collider() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  Shape shape_;
  PhysicsSystem* system_ = nullptr;  // set while registered
  int slot_ = -1;
};

// A rectangle of `size` local units centred on `offset`; turns and scales with the object.
class BoxCollider2D : public Collider {
 public:
  BoxCollider2D() : Collider(Shape::Box) {}
  Vec2 size{100, 100};
};

// A circle of `radius` local units around `offset`; scaled by the larger of the x and y scales.
class CircleCollider2D : public Collider {
 public:
  CircleCollider2D() : Collider(Shape::Circle) {}
  float radius = 50;
};

}  // namespace hw
