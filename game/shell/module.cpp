// Registers the components of game/shell.
#include "engine/scene/registry.h"
#include "game/game_module.h"

namespace hw {

void registerShellComponents(Registry&) {}

}  // namespace hw
