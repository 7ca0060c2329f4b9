// Local ↔ world mapping of the drawing plane.
#include "engine/ui/transform2d.h"

#include "engine/core/object.h"

namespace hw {
namespace {

// Below this a factor counts as flat: cos(90°) is not exactly zero in floats.
constexpr float kFlat = 1e-6f;

}  // namespace

Vec2 foreshortening(const Object& object) {
  Vec3 r = object.rotation();
  auto f = [](float deg) {
    float c = std::cos(degToRad(deg));
    return std::abs(c) < kFlat ? 0.f : c;
  };
  return {f(r.y), f(r.x)};
}

Vec2 localToWorld2D(const Object& object, Vec2 local) {
  Vec2 f = foreshortening(object);
  return object.localToWorld({local.x * f.x, local.y * f.y, 0}).xy();
}

std::optional<Vec2> worldToLocal2D(const Object& object, Vec2 world) {
  Vec2 f = foreshortening(object);
  Vec3 s = object.lossyScale();
  if (std::abs(s.x * f.x) < kFlat || std::abs(s.y * f.y) < kFlat) return std::nullopt;
  Vec2 l = object.worldToLocal({world.x, world.y, object.position().z}).xy();
  return Vec2{l.x / f.x, l.y / f.y};
}

}  // namespace hw
