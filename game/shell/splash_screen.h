// The timed start-up screen: loads scene 1 three seconds after its scene starts.
#pragma once

#include "engine/core/component.h"

namespace hw {

class Registry;

class SplashScreen : public Component {
 public:
  static constexpr float kDelay = 3.0f;  // game seconds
  // Asks the engine to run LoadMainMenu by name after kDelay.
  void start() override;
  // Loads scene 1; LoadingScene::sceneInd is left as it is (0 right after launch: home).
  void LoadMainMenu();
};

void registerSplashScreen(Registry& r);

}  // namespace hw
