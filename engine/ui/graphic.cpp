// Graphic geometry and visibility.
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/transform2d.h"

namespace hw {

Rect Graphic::localRect() const {
  Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
  return {min, min + size};
}

std::array<Vec2, 4> Graphic::worldCorners() const {
  std::array<Vec2, 4> out;
  auto local = localRect().corners();
  for (std::size_t i = 0; i < 4; ++i) out[i] = localToWorld2D(object(), local[i]);
  return out;
}

bool Graphic::containsWorldPoint(Vec2 world) const {
  // A flattened object (a panel scaled to zero height while it opens) covers nothing.
  auto local = worldToLocal2D(object(), world);
  return local && localRect().contains(*local);
}

bool Graphic::isVisible() const {
  return isActiveAndEnabled() && canvasesEnabled(object());
}

bool Graphic::hits(Vec2 world) const {
  if (!raycastTarget || !isVisible() || !containsWorldPoint(world)) return false;
  auto clip = clipRectOf(*this);
  return !clip || clip->contains(world);
}

}  // namespace hw
