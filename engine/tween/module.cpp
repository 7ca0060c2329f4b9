// Registers the tween components and installs the tween system.
#include "engine/tween/module.h"

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tween_system.h"

namespace hw {

void registerTweenComponents(Registry& r) {
  r.add<TweenRunner>("TweenRunner");
}

void installTweenSystem(World& world, const EngineConfig&) {
  TweenSystem::of(world);
}

}  // namespace hw
