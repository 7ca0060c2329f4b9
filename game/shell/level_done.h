// A level's next button remembers the level as finished the moment it is shown.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Registry;

class LevelDone : public Component {
 public:
  // Each time its object is shown: "Done N" = 1 for the current scene N (level_flow.h).
  void onEnable() override;
};

void registerLevelDone(Registry& r);

}  // namespace hw
