// World-space collider geometry: one walk up the parents, then a Box2D shape.
#include "engine/physics/collider_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace hw {
namespace {

b2Vec2 toBox2d(Vec2 p) {
  return {p.x * kBox2dScale, p.y * kBox2dScale};
}

const b2Transform& identity() {
  static const b2Transform xf = [] {
    b2Transform t;
    t.SetIdentity();
    return t;
  }();
  return xf;
}

}  // namespace

GeometryKey geometryKeyOf(const Collider& collider) {
  // The object's cached world transform, plus foreshortening as drawn
  // (engine/ui/transform2d.h): a world rotation about y squashes local x by its cosine, about
  // x squashes local y.
  const Object& self = collider.object();
  const Vec3 tilt = self.rotation();
  Vec2 squash{1, 1};
  if (tilt.y != 0) squash.x = std::cos(degToRad(tilt.y));
  if (tilt.x != 0) squash.y = std::cos(degToRad(tilt.x));
  const Vec2 p =
      self.localToWorld({collider.offset.x * squash.x, collider.offset.y * squash.y, 0}).xy();
  const float angle = tilt.z;
  const Vec3 s = self.lossyScale();
  const Vec2 scale{squash.x * s.x, squash.y * s.y};
  Vec2 extents;
  if (collider.shape() == Collider::Shape::Box) {
    Vec2 size = static_cast<const BoxCollider2D&>(collider).size;
    extents = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  } else {
    float r = static_cast<const CircleCollider2D&>(collider).radius *
              std::max(std::abs(scale.x), std::abs(scale.y));
    extents = {r, r};
  }
  // cos(90°) is not exactly zero in floats; an edge-on object covers nothing.
  if (extents.x < 1e-4f || extents.y < 1e-4f) extents = {0, 0};
  return {p, angle, extents};
}

void buildGeometry(ColliderGeometry& g, const GeometryKey& key, bool circle) {
  g.key = key;
  g.circle = circle;
  g.empty = !(key.extents.x > 0 && key.extents.y > 0);
  if (circle) {
    g.disc.m_p = toBox2d(key.centre);
    g.disc.m_radius = key.extents.x * kBox2dScale;
  } else {
    g.box.SetAsBox(key.extents.x * kBox2dScale, key.extents.y * kBox2dScale, toBox2d(key.centre),
                   degToRad(key.angle));
    // No skin: we only test overlap, never solve, so the box is exactly its size.
    g.box.m_radius = 0;
  }
}

b2AABB ColliderGeometry::bounds() const {
  b2AABB out;
  shape().ComputeAABB(&out, identity(), 0);
  return out;
}

bool ColliderGeometry::overlaps(const ColliderGeometry& other) const {
  if (empty || other.empty) return false;
  return b2TestOverlap(&shape(), 0, &other.shape(), 0, identity(), identity());
}

bool ColliderGeometry::contains(Vec2 world) const {
  if (empty) return false;
  b2Vec2 p = toBox2d(world);
  if (circle) {
    // Box2D's circle test is strict; a tap exactly on the rim still hits.
    b2Vec2 d = p - disc.m_p;
    return b2Dot(d, d) <= disc.m_radius * disc.m_radius;
  }
  return box.TestPoint(identity(), p);
}

}  // namespace hw
