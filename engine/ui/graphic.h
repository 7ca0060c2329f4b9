// The base of every UI element: a coloured rectangle on its object, with a hit test.
//
// Coordinates: `size` is in the object's local units; the rectangle sits with its `pivot`
// (0..1 of the size, default the centre) on the object's position, and turns and scales with
// the object's world transform (engine/ui/transform2d.h).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace hw {

class Registry;

class Graphic : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  // Whether pointer hits land on it (and so block what lies below).
  bool raycastTarget = true;
  // Whether RectMask ancestors clip it; dragged items switch this off to leave their tray.
  bool maskable = true;

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }

  // The rectangle in local units, placed by size and pivot.
  Rect localRect() const;
  // Its four corners in world units, counter-clockwise from the local bottom-left.
  std::array<Vec2, 4> worldCorners() const;
  // Geometry only: the world point falls in the rectangle (any rotation, scale, nesting).
  bool containsWorldPoint(Vec2 world) const;
  // Drawn this frame: active in the hierarchy, enabled, and every canvas above enabled.
  bool isVisible() const;
  // A pointer at the world point lands here: visible, a raycast target, inside the
  // rectangle and inside the clip of its masks.
  bool hits(Vec2 world) const;

 private:
  Color color_{1, 1, 1, 1};
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
