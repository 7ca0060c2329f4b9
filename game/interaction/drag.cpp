// Registration of Drag.
#include "game/interaction/drag.h"

#include "game/interaction/draggable_item_fields.h"

namespace hw {

void registerDrag(Registry& r) {
  auto type = r.add<Drag>("Drag");
  DraggableItem::registerFields(type);
}

}  // namespace hw
