// Registers the components of game/interaction.
#include "engine/scene/registry.h"
#include "game/game_module.h"

namespace hw {

void registerInteractionComponents(Registry&) {}

}  // namespace hw
