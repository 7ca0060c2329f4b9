// Registers the components of game/levels/rooms.
#include "engine/scene/registry.h"
#include "game/game_module.h"

namespace hw {

void registerRoomComponents(Registry&) {}

}  // namespace hw
