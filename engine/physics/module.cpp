// Registers the physics components and installs the physics system.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerPhysicsComponents(Registry&) {}

void installPhysicsSystem(World&, const EngineConfig&) {}
}  // namespace hw
