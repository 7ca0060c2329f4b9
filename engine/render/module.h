// engine/render's entry points (module.cpp): registers its components and installs the render
// system. engine/modules.cpp calls them all.
#pragma once

namespace hw {

class Registry;
class World;
struct EngineConfig;

void registerRenderComponents(Registry& r);
void installRenderSystem(World& world, const EngineConfig& config);

}  // namespace hw
