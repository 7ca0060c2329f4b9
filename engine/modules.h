// The whole engine's set-up: every layer's component registration and per-world systems.
// Each layer's own entry points are in its folder's module.h.
#pragma once

#include "engine/audio/module.h"
#include "engine/device/module.h"
#include "engine/fx/module.h"
#include "engine/input/module.h"
#include "engine/physics/module.h"
#include "engine/render/module.h"
#include "engine/services/module.h"
#include "engine/tween/module.h"
#include "engine/ui/module.h"

namespace hw {

class World;
struct EngineConfig;

// Registers every engine component type once (later calls do nothing).
void registerEngineComponents();

// Installs every layer's systems into the world, in frame order.
void installEngineSystems(World& world, const EngineConfig& config);

}  // namespace hw
