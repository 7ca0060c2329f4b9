// The direct scene loads: the splash's delayed call, a button's scene by number, and play
// straight into scene 2 — and what each does to the loading screen's stored target.
#include <gtest/gtest.h>

#include "game/shell/game_play.h"
#include "game/shell/loading_scene.h"
#include "game/shell/splash_screen.h"
#include "game/shell/switch_scene.h"
#include "support/shell_world.h"

namespace hw {
namespace {

// Starts at home, moves to fixture scene 4 and checks which scene is loaded from there and what
// the static LoadingScene::sceneInd holds afterwards. The table tests trigger a load by hand,
// while the splash tests let time pass. A load is first seen as pendingScene() and becomes
// sceneIndex() with the next frame.
class SceneSwitches : public test::ShellWorld {
 protected:
  void toSwitches() {
    boot(0);
    go(4);
  }
};

struct DirectCase {
  const char* what;
  int sceneIndBefore;
  int loaded;
  int sceneIndAfter;
};

class DirectLoads : public SceneSwitches, public testing::WithParamInterface<DirectCase> {};

TEST_P(DirectLoads, LoadsTheSceneAtOnceWithoutTheLoadingScreen) {
  const DirectCase& c = GetParam();
  toSwitches();
  LoadingScene::sceneInd = c.sceneIndBefore;
  // LoadMain() takes no scene number, so for "play" the row's 2 is purely an expectation. It also
  // stores 1 over the 9 or 0 set above, where ChangeScene() leaves the value alone.
  if (std::string(c.what) == "play")
    obj("Play").getComponent<GamePlay>()->LoadMain();
  else
    obj("Switch").getComponent<SwitchScene>()->ChangeScene(c.loaded);
  EXPECT_EQ(world().pendingScene(), c.loaded) << c.what;
  EXPECT_EQ(LoadingScene::sceneInd, c.sceneIndAfter) << c.what;
  frames(1);
  EXPECT_EQ(world().sceneIndex(), c.loaded) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, DirectLoads,
                         testing::Values(DirectCase{"switch", 9, 2, 9},
                                         DirectCase{"switch", 0, 3, 0},
                                         DirectCase{"switch", 5, 0, 5}, DirectCase{"play", 9, 2, 1},
                                         DirectCase{"play", 0, 2, 1}));

TEST_F(SceneSwitches, SplashOpensTheLoadingScreenAfterThreeSecondsThenHome) {
  boot(0);
  go(4);
  // 2.9 s and then 3.1 s in all, one check on either side of the three-second delay.
  seconds(2.9);
  EXPECT_EQ(world().sceneIndex(), 4);
  seconds(0.2);
  EXPECT_EQ(world().sceneIndex(), 1) << "the loading screen";
  EXPECT_EQ(LoadingScene::sceneInd, 0) << "nothing wrote it since launch";
  seconds(4.1);
  obj("Loader").getComponent<LoadingScene>()->next();
  frames(1);
  EXPECT_EQ(world().sceneIndex(), 0);
}

TEST_F(SceneSwitches, SplashWaitsInGameTime) {
  boot(0);
  go(4);
  // Five seconds at scale 0 add nothing to the delay, so it still needs its full three seconds
  // once the scale is 1 again.
  world().setTimeScale(0);
  seconds(5);
  EXPECT_EQ(world().sceneIndex(), 4);
  world().setTimeScale(1);
  seconds(3.1);
  EXPECT_EQ(world().sceneIndex(), 1);
}

}  // namespace
}  // namespace hw
