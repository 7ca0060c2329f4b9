// A button action that loads the scene given as its argument, without the loading screen.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Registry;

class SwitchScene : public Component {
 public:
  // Loads scene `num` directly; LoadingScene::sceneInd is untouched.
  void ChangeScene(int num);
};

void registerSwitchScene(Registry& r);

}  // namespace hw
