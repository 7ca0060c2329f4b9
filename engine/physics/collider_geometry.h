// Internal: a collider's world-space geometry as a Box2D shape (1 world unit = 0.01 Box2D units).
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/math.h"

namespace hw {

class Collider;

// Layout units are hundreds of units across; Box2D's tolerances are tuned for values near 1.
constexpr float kBox2dScale = 0.01f;

// The parameters that decide a collider's geometry; equal keys give equal shapes.
struct GeometryKey {
  Vec2 centre;   // world units
  float angle;   // degrees
  Vec2 extents;  // half width and height (box) or radius twice (circle), world units
  friend bool operator==(const GeometryKey&, const GeometryKey&) = default;
};

struct ColliderGeometry {
  ColliderGeometry() { box.SetAsBox(1, 1); }  // b2PolygonShape leaves its vertices unset

  GeometryKey key{};
  bool circle = false;
  // A collider with no area (zero size or scale) overlaps and contains nothing.
  bool empty = true;
  b2PolygonShape box;
  b2CircleShape disc;

  const b2Shape& shape() const {
    return circle ? static_cast<const b2Shape&>(disc) : static_cast<const b2Shape&>(box);
  }
  b2AABB bounds() const;
  bool overlaps(const ColliderGeometry& other) const;
  bool contains(Vec2 world) const;
};

// The key for the collider's current transform (one walk up its parents).
GeometryKey geometryKeyOf(const Collider& collider);
// Rebuilds the shape from a key.
void buildGeometry(ColliderGeometry& g, const GeometryKey& key, bool circle);

}  // namespace hw
