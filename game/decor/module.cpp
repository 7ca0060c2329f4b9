// Registers the components of game/decor.
#include "engine/scene/registry.h"
#include "game/game_module.h"

namespace hw {

void registerDecorComponents(Registry&) {}

}  // namespace hw
