// Registers the tween components and installs the tween system.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerTweenComponents(Registry&) {}

void installTweenSystem(World&, const EngineConfig&) {}
}  // namespace hw
