// Installs the render system (drawing nothing until a backend that draws is given) and the
// screenshot service.
#include "engine/render/module.h"

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/render/render_system.h"
#include "engine/scene/registry.h"

namespace hw {

void registerRenderComponents(Registry&) {}

void installRenderSystem(World& world, const EngineConfig& config) {
  auto& render = world.addSystem(std::make_unique<RenderSystem>(
      Content(config.contentDir, config.contentOverlays),
      PixelSize{config.screenWidth, config.screenHeight}, config.renderer));
  world.addSystem(std::make_unique<Screenshotter>(render));
}

}  // namespace hw
