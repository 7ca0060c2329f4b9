// Registers the audio components and installs the audio system.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerAudioComponents(Registry&) {}

void installAudioSystem(World&, const EngineConfig&) {}
}  // namespace hw
