// The root of a UI subtree: disabling it hides (and stops hits on) everything under it.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Object;

class Canvas : public Component {
 public:
  // Outermost canvases are drawn by this order (low first), ties in hierarchy order; a canvas
  // nested in another is drawn as part of its outer one and its order is not used.
  int sortingOrder = 0;
};

// False when any Canvas on the object or its ancestors is disabled.
bool canvasesEnabled(const Object& object);
// The outermost Canvas on the object or its ancestors; null for UI outside any canvas.
Canvas* rootCanvasOf(const Object& object);

}  // namespace hw
