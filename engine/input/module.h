// engine/input's entry points (module.cpp): registers its components and installs the input system.
// engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerInputComponents(Registry& r);
void installInputSystem(World& world, const EngineConfig& config);

}  // namespace hw
