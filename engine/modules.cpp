// Registers every engine component type and installs every engine system, in frame order.
#include "engine/modules.h"

#include "engine/scene/registry.h"

namespace hw {

void registerEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = Registry::global();
  registerTweenComponents(r);
  registerPhysicsComponents(r);
  registerInputComponents(r);
  registerUiComponents(r);
  registerRenderComponents(r);
  registerAudioComponents(r);
  registerFxComponents(r);
}

void installEngineSystems(World& world, const EngineConfig& config) {
  // Services first (others may look them up), then the frame systems in frame order.
  installDeviceServices(world, config);
  installAdsServices(world, config);
  installInputSystem(world, config);
  installTweenSystem(world, config);
  installFxSystem(world, config);
  installAudioSystem(world, config);
  installPhysicsSystem(world, config);
  installRenderSystem(world, config);
}

}  // namespace hw
