// Canvas lookups through an object's ancestors.
#include "engine/ui/canvas.h"

#include "engine/core/object.h"

namespace hw {

bool canvasesEnabled(const Object& object) {
  // Starts at the object itself and reads only each canvas's own enabled flag, not whether its
  // object is active.
  for (const Object* o = &object; o; o = o->parent())
    for (Canvas* c : o->getComponents<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

Canvas* rootCanvasOf(const Object& object) {
  Canvas* root = nullptr;
  // No early exit: each canvas found higher up replaces the last, which leaves the outermost.
  for (const Object* o = &object; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) root = c;
  return root;
}

int sortingOrderOf(const Object& object) {
  // The nearest override wins; a disabled one is passed over.
  for (const Object* o = &object; o; o = o->parent())
    for (Canvas* c : o->getComponents<Canvas>())
      if (c->overrideSorting && c->enabled()) return c->sortingOrder;
  Canvas* root = rootCanvasOf(object);
  return root ? root->sortingOrder : 0;
}

}  // namespace hw
