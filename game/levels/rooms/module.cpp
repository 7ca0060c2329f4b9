// Registers the components of game/levels/rooms.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/levels/rooms/bedroom.h"
#include "game/levels/rooms/cutting_collision.h"
#include "game/levels/rooms/cutting_manager.h"
#include "game/levels/rooms/garden_collision.h"
#include "game/levels/rooms/garden_manager.h"
#include "game/levels/rooms/house_collision.h"
#include "game/levels/rooms/house_manager.h"
#include "game/levels/rooms/kitchen_collision.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "game/levels/rooms/living_room.h"

namespace hw {

// Registers the room levels' components by calling each level's own functions on the caller's
// registry. Bedroom and living room take one call each; house, kitchen, garden and cutting take
// two, the manager's before the collision's. A new level in this folder needs its call added here.
void registerRoomComponents(Registry& r) {
  registerBedroom(r);
  registerLivingRoom(r);
  registerHouseManager(r);
  registerHouseCollision(r);
  registerKitchenManager(r);
  registerKitchenCollision(r);
  registerGardenManager(r);
  registerGardenCollision(r);
  registerCuttingManager(r);
  registerCuttingCollision(r);
}

}  // namespace hw
