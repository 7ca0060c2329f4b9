// Installs the device services (persistent store, reachability, URL, vibration, quit).
#include "engine/engine_config.h"
#include "engine/modules.h"

namespace hw {

void installDeviceServices(World&, const EngineConfig&) {}

}  // namespace hw
