// Registers the input components and installs the input system.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerInputComponents(Registry&) {}

void installInputSystem(World&, const EngineConfig&) {}
}  // namespace hw
