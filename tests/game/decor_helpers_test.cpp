// The looping tween helpers on a fixture scene: defaults, from-direction, loops, delay, ease,
// world and local end points under a moving parent, late first enabling, and pausing through
// the tween runner rather than the helper.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/runtime.h"
#include "engine/core/object.h"
#include "engine/tween/tween_runner.h"
#include "game/decor/move_tween_helper.h"
#include "game/decor/scale_tween_helper.h"
#include "support/test_content.h"

namespace hw {
namespace {

class DecorTest : public testing::Test {
 protected:
  DecorTest() : runtime_(test::testConfig("decor")) {
    EXPECT_TRUE(runtime_.boot(0));
    runtime_.frame();  // the helpers start (and their tweens take a first step) in this frame
  }
  Object& obj(const std::string& path) {
    Object* o = runtime_.world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Runs until `seconds` of game time have passed since the helpers started.
  void runTo(double seconds) {
    int target = static_cast<int>(std::lround(seconds * 60));
    while (static_cast<int>(runtime_.world().time().frameCount) < target) runtime_.frame();
  }
  Runtime runtime_;
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.05) << what << " x";
  EXPECT_NEAR(got.y, want.y, 0.05) << what << " y";
  EXPECT_NEAR(got.z, want.z, 0.05) << what << " z";
}

enum class Prop { WorldPosition, LocalPosition, Rotation, Scale };

struct Sample {
  const char* path;
  Prop prop;
  double at;
  Vec3 want;
};

class HelperSamples : public DecorTest, public testing::WithParamInterface<Sample> {};

TEST_P(HelperSamples, ObjectIsWhereTheHelperPutsIt) {
  const Sample& s = GetParam();
  runTo(s.at);
  Object& o = obj(s.path);
  Vec3 got = s.prop == Prop::WorldPosition   ? o.position()
             : s.prop == Prop::LocalPosition ? o.localPosition()
             : s.prop == Prop::Rotation      ? o.localRotation()
                                             : o.localScale();
  expectNear(got, s.want, std::string(s.path) + " at " + std::to_string(s.at) + " s");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HelperSamples,
    testing::Values(
        // Defaults: linear to zero over 1 s, once; z untouched by move and scale.
        Sample{"MoveDefault", Prop::LocalPosition, 0.5, {150, 100, 5}},
        Sample{"MoveDefault", Prop::LocalPosition, 1.0, {0, 0, 5}},
        Sample{"MoveDefault", Prop::LocalPosition, 3.0, {0, 0, 5}},
        Sample{"RotateDefault", Prop::Rotation, 0.5, {10, 20, 45}},
        Sample{"RotateDefault", Prop::Rotation, 2.0, {0, 0, 0}},
        Sample{"ScaleDefault", Prop::Scale, 0.5, {1, 2, 3}},
        Sample{"ScaleDefault", Prop::Scale, 2.0, {0, 0, 3}},
        // From: at the authored end first, back home at the end.
        Sample{"MoveFrom", Prop::LocalPosition, 1.0 / 60, {496.667f, 297.5f, 0}},
        Sample{"MoveFrom", Prop::LocalPosition, 1.0, {300, 150, 0}},
        Sample{"MoveFrom", Prop::LocalPosition, 2.5, {100, 0, 0}},
        Sample{"RotateFrom", Prop::Rotation, 0.5, {0, 0, 90}},
        Sample{"RotateFrom", Prop::Rotation, 1.5, {0, 0, 0}},
        Sample{"ScaleFrom", Prop::Scale, 0.5, {2, 2, 1}},
        Sample{"ScaleFrom", Prop::Scale, 1.5, {1, 1, 1}},
        // Loops go on forever: ping-pong comes back, loop restarts.
        Sample{"MovePingPong", Prop::LocalPosition, 1.5, {50, 0, 0}},
        Sample{"MovePingPong", Prop::LocalPosition, 2.25, {25, 0, 0}},
        Sample{"MovePingPong", Prop::LocalPosition, 5.5, {50, 0, 0}},
        Sample{"ScaleLoop", Prop::Scale, 1.25, {1.25f, 1.25f, 1}},
        Sample{"ScaleLoop", Prop::Scale, 4.75, {1.75f, 1.75f, 1}},
        // Delay and ease.
        Sample{"MoveDelayed", Prop::LocalPosition, 1.0, {0, 0, 0}},
        Sample{"MoveDelayed", Prop::LocalPosition, 1.5, {50, 0, 0}},
        Sample{"MoveEased", Prop::LocalPosition, 0.5, {25, 0, 0}},
        // A world end point is a fixed place; a local one rides on the moving parent.
        Sample{"Carrier/WorldEnd", Prop::WorldPosition, 1.5, {200, 100, 0}},
        Sample{"Carrier/LocalEnd", Prop::LocalPosition, 1.5, {200, 100, 0}},
        Sample{"Carrier/LocalEnd", Prop::WorldPosition, 1.5, {600, 100, 0}},
        // playOnce starts nothing.
        Sample{"MovePlayOnce", Prop::LocalPosition, 2.0, {50, 60, 0}}));

TEST_F(DecorTest, PlayOnceHelperGetsNoRunner) {
  runTo(1);
  EXPECT_EQ(obj("MovePlayOnce").getComponent<TweenRunner>(), nullptr);
  EXPECT_NE(obj("MoveDefault").getComponent<TweenRunner>(), nullptr);
}

TEST_F(DecorTest, DisabledRunnerHoldsTheMotionAndEnabledGoesOn) {
  Object& o = obj("MovePingPong");
  runTo(0.5);
  auto* runner = o.getComponent<TweenRunner>();
  ASSERT_NE(runner, nullptr);
  runner->setEnabled(false);
  runTo(2.0);
  expectNear(o.localPosition(), {50, 0, 0}, "held while the runner is off");
  runner->setEnabled(true);
  runTo(2.25);
  expectNear(o.localPosition(), {75, 0, 0}, "goes on from where it stood");
}

TEST_F(DecorTest, DisablingTheHelperNeitherStopsNorRestartsTheMotion) {
  Object& o = obj("MoveDefault");
  auto* helper = o.getComponent<MoveTweenHelper>();
  runTo(0.5);
  helper->setEnabled(false);
  runTo(1.0);
  expectNear(o.localPosition(), {0, 0, 5}, "the runner carries the motion on");
  helper->setEnabled(true);
  runTo(2.0);
  expectNear(o.localPosition(), {0, 0, 5}, "enabling again starts no second pass");
}

TEST_F(DecorTest, HelperFirstEnabledLateStartsThenWithItsDelay) {
  Object& o = obj("LateHint");
  runTo(2.0);
  expectNear(o.localScale(), {1, 1, 1}, "nothing while authored disabled");
  EXPECT_EQ(o.getComponent<TweenRunner>(), nullptr);
  o.getComponent<ScaleTweenHelper>()->setEnabled(true);
  runTo(2.5);
  expectNear(o.localScale(), {1, 1, 1}, "still inside its 0.5 s delay");
  runTo(3.0);
  expectNear(o.localScale(), {1.5f, 1.5f, 1}, "half way, counted from the enabling");
}

TEST_F(DecorTest, OneShotMoveGoesThereWaitsAndComesBack) {
  Object& o = obj("MovePlayOnce");
  o.getComponent<MoveTweenHelper>()->PlayTweenForOnce();
  runTo(1.1);
  expectNear(o.localPosition(), {500, 500, 0}, "there after one pass");
  runTo(1.95);
  expectNear(o.localPosition(), {500, 500, 0}, "waits one pass long");
  runTo(3.2);
  expectNear(o.localPosition(), {50, 60, 0}, "back where it was called");
}

}  // namespace
}  // namespace hw
