// Registers the fx components and installs the fx system.
#include "engine/fx/module.h"

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/fx/animator.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"

namespace hw {

void registerFxComponents(Registry& r) {
  registerParticleSystem(r);
  registerAnimator(r);
}

void installFxSystem(World& world, const EngineConfig& config) {
  world.addSystem(std::make_unique<FxSystem>(config.seed));
}

}  // namespace hw
