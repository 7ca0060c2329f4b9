// Registers the fx components and installs the fx system.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerFxComponents(Registry&) {}

void installFxSystem(World&, const EngineConfig&) {}
}  // namespace hw
