// LevelDone: on the next button of every level (the rooms' Next template), so that no level's
// own code has to remember it.
#include "game/shell/level_done.h"

#include "engine/scene/registry.h"
#include "game/shell/level_flow.h"

namespace hw {

void LevelDone::onEnable() {
  level::recordFinished(world());
}

void registerLevelDone(Registry& r) {
  r.add<LevelDone>("LevelDone");
}

}  // namespace hw
