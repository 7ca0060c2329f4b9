// Registers the ui components.
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/scene/registry.h"

namespace hw {

void registerUiComponents(Registry&) {}

}  // namespace hw
