// Registers the components of game/levels/wood.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/levels/wood/car_move.h"
#include "game/levels/wood/collision_handler_s1.h"
#include "game/levels/wood/drag_s1.h"
#include "game/levels/wood/wood_cutting_scene.h"
#include "game/levels/wood/wood_loading_manager.h"

namespace hw {

// Passes one registry to five registration functions in turn, one for each component; a new
// component in this directory needs its own include and call here.
void registerWoodComponents(Registry& r) {
  registerWoodCuttingScene(r);
  registerDragS1(r);
  registerCollisionHandlerS1(r);
  registerWoodLoadingManager(r);
  registerCarMove(r);
}

}  // namespace hw
