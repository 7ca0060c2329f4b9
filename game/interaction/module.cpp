// Registers the components of game/interaction.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/interaction/drag.h"
#include "game/interaction/idle_hint.h"
#include "game/interaction/kitchen_drag.h"
#include "game/interaction/not_yet.h"

namespace hw {

// Passes the one registry to the register function of each component type, so a type added here
// needs its own call.
void registerInteractionComponents(Registry& r) {
  registerDrag(r);
  registerIdleHint(r);
  registerKitchenDrag(r);
  registerNotYet(r);
}

}  // namespace hw
