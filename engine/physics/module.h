// engine/physics's entry points (module.cpp): registers the colliders and installs the physics
// system. engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerPhysicsComponents(Registry& r);
void installPhysicsSystem(World& world, const EngineConfig& config);

}  // namespace hw
