// Headless test runs: the engine configuration they share, and a fixture that boots a scene of
// the game's own content (scenes/ and assets/ of the repository) and runs its first frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/shell/shell_statics.h"

namespace hw::test {

// No window, no audio device, the test device services; content from `contentDir`.
inline EngineConfig headlessConfig(std::string contentDir) {
  EngineConfig c;
  c.headless = true;
  c.contentDir = std::move(contentDir);
  c.testDevice = true;
  return c;
}

// Whether a button on the object or below it, active or not, calls `signature`
// ("HouseManager.NextScene1", "SwitchScene.ChangeScene(6)").
inline bool anyButtonCalls(const Object& root, std::string_view signature) {
  std::vector<Button*> buttons;
  root.getComponentsInChildren<Button>(buttons, /*includeInactive=*/true);
  return std::any_of(buttons.begin(), buttons.end(),
                     [&](const Button* b) { return b->calls(signature); });
}

class RealScene : public testing::Test {
 protected:
  RealScene() : runtime_(headlessConfig(HW_SOURCE_DIR)) { resetShellStatics(); }
  // Boots the build list's scene and runs its first frame: what a player first sees.
  bool boot(int scene) {
    if (!runtime_.boot(scene)) return false;
    runtime_.frame();
    return runtime_.world().sceneIndex() == scene;
  }
  World& world() { return runtime_.world(); }
  Runtime& runtime() { return runtime_; }

 private:
  Runtime runtime_;
};

}  // namespace hw::test
