// The draggable item of the bedroom, living room, house front, garden and grinder: touch down
// also moves it to the end of its siblings, so it is drawn above them.
#pragma once

#include "game/interaction/draggable_item.h"

namespace hw {

class Registry;

class Drag : public DraggableItem {
 public:
  Drag() : DraggableItem(/*raiseOnTouch=*/true) {}
};

void registerDrag(Registry& r);

}  // namespace hw
