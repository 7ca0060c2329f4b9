// A button action that goes straight to scene 2, without the loading screen.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Registry;

class GamePlay : public Component {
 public:
  // Sets LoadingScene::sceneInd to 1, then loads scene 2.
  void LoadMain();
};

void registerGamePlay(Registry& r);

}  // namespace hw
