// Registers the components of game/audio.
#include "engine/scene/registry.h"
#include "game/audio/audio_manager.h"
#include "game/game_module.h"

namespace hw {

void registerAudioGameComponents(Registry& r) {
  registerAudioManager(r);
}

}  // namespace hw
