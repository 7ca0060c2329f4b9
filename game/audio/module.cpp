// Registers the components of game/audio.
#include "engine/scene/registry.h"
#include "game/game_module.h"

namespace hw {

void registerAudioGameComponents(Registry&) {}

}  // namespace hw
