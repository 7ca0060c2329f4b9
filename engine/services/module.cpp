// Installs the simulated ads network and the rate prompt.
#include "engine/engine_config.h"
#include "engine/modules.h"

namespace hw {

void installAdsServices(World&, const EngineConfig&) {}

}  // namespace hw
