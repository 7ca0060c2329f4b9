// Headless test runs of the game's own content (scenes/ and assets/ of the repository): a
// fixture that boots a scene and runs its first frame, and what the scene tests read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/shell/shell_statics.h"
#include "support/test_content.h"

namespace hw::test {

// The world rectangle of a box collider on an unturned object.
struct Box {
  Vec2 min, max;
};
inline Box boxOf(const BoxCollider2D& c) {
  Vec3 s = c.object().lossyScale();
  Vec2 centre = c.object().position().xy() + Vec2{c.offset.x * s.x, c.offset.y * s.y};
  Vec2 half{c.size.x * s.x / 2, c.size.y * s.y / 2};
  return {centre - half, centre + half};
}
inline bool overlap(Box a, Box b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Whether a button on the object or below it, active or not, calls `signature`
// ("HouseManager.NextScene1", "SwitchScene.ChangeScene(6)").
inline bool anyButtonCalls(const Object& root, std::string_view signature) {
  std::vector<Button*> buttons;
  root.getComponentsInChildren<Button>(buttons, /*includeInactive=*/true);
  return std::any_of(buttons.begin(), buttons.end(),
                     [&](const Button* b) { return b->calls(signature); });
}

// The horizontal extent, in world units, of everything drawn by the object and below it
// (inactive parts too).
inline std::pair<float, float> drawnSpan(const Object& o) {
  std::vector<Graphic*> graphics;
  o.getComponentsInChildren<Graphic>(graphics, /*includeInactive=*/true);
  float lo = 1e9f, hi = -1e9f;
  for (Graphic* g : graphics)
    for (Vec2 c : g->worldCorners()) {
      lo = std::min(lo, c.x);
      hi = std::max(hi, c.x);
    }
  return {lo, hi};
}

class RealScene : public testing::Test {
 protected:
  RealScene() : runtime_(testConfig()) { resetShellStatics(); }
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
