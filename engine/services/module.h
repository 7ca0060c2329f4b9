// engine/services's entry points (module.cpp): installs the ads SDK and the rate prompt.
// engine/modules.cpp calls them all.
#pragma once

namespace hw {

class World;
struct EngineConfig;

void installAdsServices(World& world, const EngineConfig& config);

}  // namespace hw
