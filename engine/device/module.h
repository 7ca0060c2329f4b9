// engine/device's entry points (module.cpp): installs the device services (store, reachability,
// device). engine/modules.cpp calls them all.
#pragma once

namespace hw {

class World;
struct EngineConfig;

void installDeviceServices(World& world, const EngineConfig& config);

}  // namespace hw
