// Registers the input components and installs the input system.
#include "engine/input/module.h"

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"

namespace hw {

void registerInputComponents(Registry& r) {
  r.add<Camera>("Camera").field("viewHeight", &Camera::viewHeight);
}

void installInputSystem(World& world, const EngineConfig& config) {
  // The headless screen; the window runtime sets its own size.
  world.addSystem(
      std::make_unique<InputSystem>(world, ScreenSize{config.screenWidth, config.screenHeight}));
}

}  // namespace hw
