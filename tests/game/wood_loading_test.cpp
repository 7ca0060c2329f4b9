// The crane level and the car drive on cut-down fixtures: the seven steps of each of the six
// loads with their depths, heights and sounds, the down button and its pulse through a load,
// a Counter off its range, the next button's drive, and the car drive's hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/levels/wood/car_move.h"
#include "game/levels/wood/wood_loading_manager.h"
#include "game/shell/loading_scene.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr const char* kFixture = "wood_loading";
constexpr int kCraneScene = 2;
constexpr int kDriveScene = 3;
using M = WoodLoadingManager;

struct Load {
  int tree;
  float depth;   // the crane's local y where it grabs
  float height;  // the tree's local y on the car
};
// By Counter at the press.
const Load kLoads[] = {{5, -260, 60},  {4, -305, 86},  {3, -350, 95},
                       {2, -260, 102}, {1, -305, 107}, {0, -350, 114}};

class Crane : public test::RoomFixture {
 public:
  Crane() : RoomFixture(kFixture, kCraneScene) {}

  M& manager() { return *world().findComponent<M>(true); }
  Object& crane() { return *find("Canvas/Rig/Crane"); }
  Object& car() { return *find("Canvas/Car"); }
  Object& down() { return *find("Canvas/Down"); }
  Object& tree(int t) { return *manager().Trees[t]; }
  Button& downButton() { return *down().getComponent<Button>(); }
  bool pulsing() {
    TweenRunner* runner = down().getComponent<TweenRunner>();
    return runner && runner->enabled();
  }
  bool lampOn() { return find("Canvas/Rig/Crane/CraneOpen")->getComponent<Image>()->enabled(); }

  // A press as a finger gives it: the button's click, which a disabled button ignores. The
  // load's clock starts again from it.
  void press() {
    downButton().click();
    pressedAt_ = frames_;
    lowest_ = crane().localPosition().y;
  }
  // Runs on, frame by frame, to `seconds` after the press.
  void at(double seconds) {
    int to = pressedAt_ + static_cast<int>(seconds * 60 + 0.5);
    for (; frames_ < to; ++frames_) {
      runtime().frame();
      lowest_ = std::min(lowest_, crane().localPosition().y);
    }
  }
  // The crane's lowest local y since the press.
  float lowest() const { return lowest_; }
  void runSeconds(double seconds) {
    int n = static_cast<int>(seconds * 60 + 0.5);
    runtime().runFrames(n);
    frames_ += n;
  }

 private:
  int frames_ = 0;
  int pressedAt_ = 0;
  float lowest_ = 0;
};

TEST(CraneLoading, EachPressRunsTheSevenStepsOnTheNextTreeFromTheLastToTheFirst) {
  Crane level;
  ASSERT_TRUE(level.booted());
  level.runSeconds(0.1);
  EXPECT_TRUE(level.down().getComponent<ScaleTweenHelper>()->enabled()) << "start: the pulse";
  EXPECT_TRUE(level.pulsing());
  EXPECT_FALSE(level.lampOn());

  for (int k = 0; k < 6; ++k) {
    const Load& load = kLoads[k];
    SCOPED_TRACE("Counter " + std::to_string(k));
    Object& tree = level.tree(load.tree);
    const float grabX = level.crane().localPosition().x;
    EXPECT_EQ(level.manager().Counter, k);

    // 1. Lower: the button and its pulse off, "Crane".
    level.press();
    EXPECT_FALSE(level.downButton().enabled());
    EXPECT_FALSE(level.downButton().interactable) << "it looks off too";
    EXPECT_FALSE(level.pulsing());
    EXPECT_TRUE(level.playing("Crane"));
    // A press during the load changes nothing.
    level.at(0.5);
    level.downButton().click();
    level.at(1.05);
    // 2. Grab: the tree hangs first under the crane, the lamp is on, the crane rises.
    EXPECT_FLOAT_EQ(level.lowest(), load.depth);
    EXPECT_FLOAT_EQ(level.crane().localPosition().x, grabX);
    ASSERT_EQ(tree.parent(), &level.crane());
    EXPECT_EQ(level.crane().child(0), &tree);
    EXPECT_TRUE(level.lampOn());
    level.at(1.3);
    EXPECT_EQ(tree.localPosition(), Vec3(0, 0, 0));
    level.at(2.05);
    // 3. Carry: up at 143, "Crane" stopped, moving across.
    EXPECT_FLOAT_EQ(level.crane().localPosition().y, M::kUpY);
    EXPECT_FALSE(level.playing("Crane"));
    level.at(3.05);
    // 4. Lower over the car, "Crane" again.
    EXPECT_FLOAT_EQ(level.crane().localPosition().x, M::kOverCarX);
    EXPECT_TRUE(level.playing("Crane"));
    level.at(4.05);
    // 5. Release: the tree goes first under the car, to its height there.
    EXPECT_FLOAT_EQ(level.lowest(), load.depth) << "over the car it stops higher";
    EXPECT_FLOAT_EQ(level.crane().localPosition().y, M::kOverCarY);
    ASSERT_EQ(tree.parent(), &level.car());
    EXPECT_EQ(level.car().child(0), &tree);
    level.at(4.25);
    EXPECT_FLOAT_EQ(level.crane().localPosition().y, M::kOverCarY) << "waits 0.3 s to rise";
    level.at(4.4);
    EXPECT_EQ(tree.localPosition(), Vec3(M::kOnCarX, load.height, 0));
    level.at(5.35);
    // 6. Return: up again, "Crane" stopped.
    EXPECT_FLOAT_EQ(level.crane().localPosition().y, M::kUpY);
    EXPECT_FALSE(level.playing("Crane"));
    EXPECT_FALSE(level.downButton().enabled());
    level.at(6.35);
    // 7. Ready.
    EXPECT_FLOAT_EQ(level.crane().localPosition().x, M::kHomeX);
    for (int other = 0; other < 6; ++other)
      EXPECT_EQ(level.tree(other).parent() == &level.car(), 5 - other <= k) << "tree " << other;
    if (k < 5) {
      EXPECT_EQ(level.manager().Counter, k + 1);
      EXPECT_TRUE(level.downButton().enabled());
      EXPECT_TRUE(level.downButton().interactable);
      EXPECT_TRUE(level.pulsing());
      EXPECT_FALSE(level.find("Canvas/Next")->activeSelf());
    }
  }
  EXPECT_EQ(level.manager().Counter, 0);
  EXPECT_FALSE(level.downButton().enabled());
  EXPECT_FALSE(level.pulsing());
  EXPECT_FALSE(level.down().activeSelf()) << "the down button goes: nothing is left to lift";
  EXPECT_TRUE(level.find("Canvas/Next")->activeSelf());
  EXPECT_TRUE(level.world().find("Ribbons")->getComponent<ParticleSystem>()->isPlaying());
  // The button stays off: nothing moves again.
  level.press();
  level.at(2);
  EXPECT_FLOAT_EQ(level.crane().localPosition().x, M::kHomeX);
  EXPECT_FLOAT_EQ(level.crane().localPosition().y, M::kUpY);
}

// Off its range no load would match and the level could never end: the press logs the value
// and loads the next tree that is not on the car yet.
TEST(CraneLoading, ACounterOffItsRangeIsLoggedAndTheNextTreeOnThePileIsLoaded) {
  struct Case {
    int loadsBefore;
    int counter;
    int tree;  // the one that is lifted
  };
  const Case cases[] = {{0, -1, 5}, {0, 6, 5}, {2, 99, 3}, {2, -7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Counter " + std::to_string(c.counter) + " after " +
                 std::to_string(c.loadsBefore) + " loads");
    Crane level;
    ASSERT_TRUE(level.booted());
    for (int i = 0; i < c.loadsBefore; ++i) {
      level.press();
      level.at(6.5);
    }
    level.manager().Counter = c.counter;
    test::LogCapture log(true);
    level.press();
    EXPECT_TRUE(log.hasErrorContaining("Counter " + std::to_string(c.counter) +
                                       " is outside 0..5; loading tree " + std::to_string(c.tree)))
        << (log.errors.empty() ? "" : log.errors[0]);
    level.at(6.5);
    EXPECT_EQ(level.tree(c.tree).parent(), &level.car());
    EXPECT_EQ(level.manager().Counter, c.loadsBefore + 1);
  }
}

TEST(CraneLoading, APressBeforeThePulseHasStartedHoldsItOffUntilTheLoadEnds) {
  Crane level;
  ASSERT_TRUE(level.booted());
  // The first frame has run the manager's start; the helper it enabled has not run yet.
  ASSERT_EQ(level.down().getComponent<TweenRunner>(), nullptr);
  level.press();
  level.at(3);
  EXPECT_EQ(level.down().getComponent<TweenRunner>(), nullptr) << "no pulse during the load";
  EXPECT_EQ(level.down().localScale(), Vec3(1, 1, 1));
  level.at(6.5);
  EXPECT_TRUE(level.pulsing()) << "the pulse starts with the button";
  EXPECT_TRUE(level.downButton().enabled());
}

TEST(CraneLoading, WithoutAPulseOrWithTooFewTreesTheLevelGoesOnOrSaysWhy) {
  {
    Crane level;
    ASSERT_TRUE(level.booted());
    auto* pulse = level.down().getComponent<ScaleTweenHelper>();
    pulse->setEnabled(false);  // before its start, as the frame would run it
    level.world().destroy(pulse);
    level.runSeconds(0.1);
    ASSERT_EQ(level.down().getComponent<TweenRunner>(), nullptr);
    level.press();
    level.at(6.5);
    EXPECT_EQ(level.tree(5).parent(), &level.car());
    EXPECT_TRUE(level.downButton().enabled());
  }
  {
    Crane level;
    ASSERT_TRUE(level.booted());
    level.manager().Trees.resize(3);
    test::LogCapture log(true);
    level.press();
    EXPECT_TRUE(log.hasErrorContaining("no tree 5"));
    EXPECT_TRUE(level.downButton().enabled()) << "nothing started, the button still answers";
  }
}

TEST(CraneLoading, NextDrivesTheCarOutAndLoadsSceneFourDirectly) {
  Crane level;
  ASSERT_TRUE(level.booted());
  LoadingScene::sceneInd = 9;
  level.manager().Nextbtn();
  EXPECT_TRUE(level.playing("Car"));
  EXPECT_TRUE(level.world().find("Smoke")->getComponent<ParticleSystem>()->isPlaying());
  level.runSeconds(1);
  // A second press starts a second drive; the first to end loads the scene.
  level.manager().Nextbtn();
  level.runSeconds(0.95);
  EXPECT_EQ(level.world().sceneIndex(), kCraneScene);
  EXPECT_LT(level.car().localPosition().x, M::kCarOutX);
  level.runSeconds(0.1);
  EXPECT_EQ(level.world().sceneIndex(), M::kNextScene);
  EXPECT_EQ(LoadingScene::sceneInd, 9) << "no loading screen";
  // The car's loop ends with the crane scene; the car drive plays its own.
  EXPECT_FALSE(level.playing("Car")) << "the crane's car sound went on into the next scene";
}

// The real scene: a finger on the down button while it is off gets a "not yet" answer.
TEST(CraneLoading, AFingerOnTheDownButtonDuringALiftHearsNotYet) {
  test::RoomFixture level(nullptr, 6);
  ASSERT_TRUE(level.booted());
  Object& down = *level.find("Canvas/Down");
  InputSystem& input = *level.world().system<InputSystem>();
  auto tap = [&] {
    Vec2 at = mainView(level.world()).worldToScreen(down.position(), input.screenSize());
    input.pointerDown(at);
    level.runtime().frame();
    input.pointerUp(at);
    level.runtime().frame();
  };
  level.runtime().runSeconds(0.5);
  tap();
  EXPECT_FALSE(level.playing("NotYet")) << "a press that starts the lift";
  EXPECT_TRUE(level.playing("Crane"));
  level.runtime().runSeconds(0.5);
  tap();
  EXPECT_TRUE(level.playing("NotYet"));
  EXPECT_NE(down.localRotation().z, 0) << "it wiggles";
  level.runtime().runSeconds(1);
  EXPECT_EQ(down.localRotation().z, 0) << "and comes back to rest";
}

TEST(CarDrive, TheCarDrivesSixSecondsThenTheLoadingScreenLeadsToSceneFive) {
  LoadingScene::sceneInd = 0;
  test::RoomFixture drive(kFixture, kDriveScene);
  ASSERT_TRUE(drive.booted());
  EXPECT_TRUE(drive.playing("Car"));
  EXPECT_TRUE(drive.find("Road/Car/Smoke")->getComponent<ParticleSystem>()->isPlaying());
  drive.runtime().runSeconds(5.9);
  EXPECT_EQ(drive.world().sceneIndex(), kDriveScene);
  EXPECT_TRUE(drive.playing("Car"));
  drive.runtime().runSeconds(0.2);
  EXPECT_EQ(drive.world().sceneIndex(), 1);
  EXPECT_EQ(LoadingScene::sceneInd, CarMove::kNextSceneInd);
  EXPECT_FALSE(drive.playing("Car"));
}

}  // namespace
}  // namespace hw
