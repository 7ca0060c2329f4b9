// A rectangular mask: maskable graphics on its object and below are clipped to its rectangle.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace hw {

class Graphic;

class RectMask : public Component {
 public:
  // In local units, centred on the object.
  Vec2 size{100, 100};

  // The world rectangle it clips to: the bounds of its turned and scaled corners (clips are
  // axis-aligned in the world, so a turned mask clips to its bounding box).
  Rect worldRect() const;
};

// The world rectangle a graphic is clipped to: the overlap of every enabled RectMask on its
// object and its active ancestors. None when nothing clips it (no mask, or not maskable);
// an empty rectangle when the masks do not overlap (nothing of it shows).
std::optional<Rect> clipRectOf(const Graphic& graphic);

}  // namespace hw
