// Registers the components of game/levels/rooms.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/levels/rooms/bedroom_collision.h"
#include "game/levels/rooms/bedroom_manager.h"
#include "game/levels/rooms/house_collision.h"
#include "game/levels/rooms/house_manager.h"
#include "game/levels/rooms/kitchen_collision.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "game/levels/rooms/living_collision.h"
#include "game/levels/rooms/living_manager.h"

namespace hw {

void registerRoomComponents(Registry& r) {
  registerBedroomManager(r);
  registerBedroomCollision(r);
  registerLivingManager(r);
  registerLivingCollision(r);
  registerHouseManager(r);
  registerHouseCollision(r);
  registerKitchenManager(r);
  registerKitchenCollision(r);
}

}  // namespace hw
