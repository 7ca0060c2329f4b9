// Entry points of the engine's subsystems: component registration and per-world systems.
// Each is defined in its own folder's module.cpp.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerTweenComponents(Registry& r);
void registerPhysicsComponents(Registry& r);
void registerInputComponents(Registry& r);
void registerUiComponents(Registry& r);
void registerRenderComponents(Registry& r);
void registerAudioComponents(Registry& r);
void registerFxComponents(Registry& r);

// Registers every engine component type once (later calls do nothing).
void registerEngineComponents();

void installTweenSystem(World& world, const EngineConfig& config);
void installPhysicsSystem(World& world, const EngineConfig& config);
void installInputSystem(World& world, const EngineConfig& config);
void installAudioSystem(World& world, const EngineConfig& config);
void installFxSystem(World& world, const EngineConfig& config);
void installDeviceServices(World& world, const EngineConfig& config);
void installAdsServices(World& world, const EngineConfig& config);
void installRenderSystem(World& world, const EngineConfig& config);

// Installs every system above into the world, in frame order.
void installEngineSystems(World& world, const EngineConfig& config);

}  // namespace hw
