// Registers the components of game/levels/wood.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/levels/wood/car_move.h"
#include "game/levels/wood/wood_loading_manager.h"

namespace hw {

void registerWoodComponents(Registry& r) {
  registerWoodLoadingManager(r);
  registerCarMove(r);
}

}  // namespace hw
