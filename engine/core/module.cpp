// Registers the core components.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerCoreComponents(Registry&) {}

}  // namespace hw
