// engine/tween's entry points (module.cpp): registers the tween runner component and installs the
// tween system. engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerTweenComponents(Registry& r);
void installTweenSystem(World& world, const EngineConfig& config);

}  // namespace hw
