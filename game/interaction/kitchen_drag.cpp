// Registration of KitchenDrag.
#include "game/interaction/kitchen_drag.h"

#include "game/interaction/draggable_item_fields.h"

namespace hw {

// Adds the kitchen's item type, then the field list it shares with Drag.
void registerKitchenDrag(Registry& r) {
  auto type = r.add<KitchenDrag>("KitchenDrag");
  DraggableItem::registerFields(type);
}

}  // namespace hw
