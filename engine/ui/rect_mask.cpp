// Mask rectangles and the clip of a graphic.
#include "engine/ui/rect_mask.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/transform2d.h"

namespace hw {

// Maps a mask's local corners to world bounds, then intersects such bounds up a graphic's parent
// chain to find its clip.
Rect RectMask::worldRect() const {
  auto local = Rect::centred({0, 0}, size).corners();
  std::array<Vec2, 4> world;
  for (std::size_t i = 0; i < 4; ++i) world[i] = localToWorld2D(object(), local[i]);
  return boundsOf(world);
}

std::optional<Rect> clipRectOf(const Graphic& graphic) {
  if (!graphic.maskable) return std::nullopt;
  std::optional<Rect> clip;
  for (const Object* o = &graphic.object(); o; o = o->parent())
    for (RectMask* m : o->getComponents<RectMask>()) {
      if (!m->isActiveAndEnabled()) continue;
      Rect r = m->worldRect();
      // The first enabled mask sets the clip and later ones only narrow it: x spans 0..100 and
      // 50..150 leave 50..100.
      clip = clip ? clip->intersect(r) : r;
    }
  return clip;
}

}  // namespace hw
