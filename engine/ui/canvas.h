// The root of a UI subtree: disabling it hides (and stops hits on) everything under it.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Object;

class Canvas : public Component {
 public:
  // Canvases sorted at or above this are drawn over what the services draw (ads, the rate
  // dialog) and take presses before them: the parental gate that an ad's link opens.
  static constexpr int kOverOverlays = 1000;

  // Outermost canvases are drawn by this order (low first), ties in hierarchy order; a canvas
  // nested in another is drawn as part of its outer one and its order is not used.
  int sortingOrder = 0;
  // A nested canvas that overrides sorting is drawn (and hit) by its own sortingOrder, as if
  // it were outermost: a held piece lifted above the rest of its level.
  bool overrideSorting = false;
};

// The order the object's UI is drawn by: the sortingOrder of the nearest enclosing canvas
// that overrides sorting, else of the outermost canvas; 0 outside any canvas.
int sortingOrderOf(const Object& object);

// False when any Canvas on the object or its ancestors is disabled.
bool canvasesEnabled(const Object& object);
// The outermost Canvas on the object or its ancestors; null for UI outside any canvas.
Canvas* rootCanvasOf(const Object& object);

}  // namespace hw
