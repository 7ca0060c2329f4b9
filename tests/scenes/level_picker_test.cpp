// Home's level picker: every tile loads its level directly, and every tile's scene is in the
// build list. Levels still being built are listed here until their scene is added; adding one
// fails the test until it comes off the list, so the picker is then checked in full.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/device/store.h"
#include "engine/ui/button.h"
#include "support/real_scene.h"

namespace hw {
namespace {

constexpr int kHomeScene = 0;
// Tiles whose level has no scene yet (none now; a new tile's level goes here until built).
const std::set<int> kNotBuiltYet = {};

// The picker's tiles: each button under the panel that loads a scene directly, by its index.
std::map<int, Button*> tilesOf(Object& panel) {
  std::vector<Button*> buttons;
  panel.getComponentsInChildren<Button>(buttons, /*includeInactive=*/true);
  std::map<int, Button*> tiles;
  for (Button* b : buttons)
    for (const MethodCall& call : b->onClick)
      if (call.component == "SwitchScene" && call.method == "ChangeScene")
        if (const int* index = std::get_if<int>(&call.arg)) tiles[*index] = b;
  return tiles;
}

class LevelPicker : public test::RealScene {
 protected:
  // Home, its picker open.
  Object& openPicker() {
    Object* panel = world().find("Canvas/LevelPanel");
    EXPECT_NE(panel, nullptr);
    panel->setActive(true);
    return *panel;
  }
};

TEST_F(LevelPicker, EveryTileLoadsItsLevelDirectly) {
  // A later launch: the privacy note is not up.
  world().system<Store>()->setInt("StartPolicy", 100);
  ASSERT_TRUE(boot(kHomeScene));
  const std::map<int, std::string> build = runtime().scenes().buildList();
  std::vector<int> indices;
  for (auto& [index, tile] : tilesOf(openPicker())) indices.push_back(index);
  EXPECT_EQ(indices, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "a tile per level";

  for (int index : indices) {
    SCOPED_TRACE("tile " + std::to_string(index));
    if (kNotBuiltYet.contains(index)) {
      EXPECT_FALSE(build.contains(index))
          << "scene " << index << " is in the build list now: take it off kNotBuiltYet";
      continue;
    }
    ASSERT_TRUE(build.contains(index)) << "the tile leads to no scene";
    world().loadScene(kHomeScene);
    runtime().frame();
    ASSERT_EQ(world().sceneIndex(), kHomeScene);
    Button* tile = tilesOf(openPicker())[index];
    ASSERT_TRUE(tile->isClickable()) << tile->object().path();
    tile->click();
    runtime().frame();
    EXPECT_EQ(world().sceneIndex(), index) << "loaded directly, not through the loading screen";
  }
}

}  // namespace
}  // namespace hw
