// engine/fx's entry points (module.cpp): registers the particle system and the animator and
// installs the fx system. engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerFxComponents(Registry& r);
void installFxSystem(World& world, const EngineConfig& config);

}  // namespace hw
