// Registers the render components.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerRenderComponents(Registry&) {}

}  // namespace hw
