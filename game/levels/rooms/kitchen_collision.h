// A kitchen target: accepts any item whose indicator it is (no name test); the item's parent
// goes with it. At start it makes the first page's items usable.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class KitchenManager;
class Registry;

class KitchenCollision : public Component {
 public:
  // Finds the manager and switches on the colliders of its Img2 (every target does; once is
  // enough).
  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  Handle<KitchenManager> manager;
};

void registerKitchenCollision(Registry& r);

}  // namespace hw
