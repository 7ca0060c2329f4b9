// The kitchen's draggable item: a Drag that keeps its place among its siblings at touch down.
// A separate type, so the kitchen's targets and the others' never take each other's items.
#pragma once

#include "game/interaction/draggable_item.h"

namespace hw {

class Registry;

class KitchenDrag : public DraggableItem {
 public:
  KitchenDrag() : DraggableItem(/*raiseOnTouch=*/false) {}
};

void registerKitchenDrag(Registry& r);

}  // namespace hw
