// The wood grinder on a cut-down fixture of seven logs: the feed chain and its timings, the
// feed rule's names, one feed at a time (also against a log whose glide home ends during a
// feed), the end after six, a seventh log, and the next handler without a click.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/services/rate_prompt.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/cutting_collision.h"
#include "game/levels/rooms/cutting_manager.h"
#include "game/shell/loading_scene.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr const char* kFixture = "garden";
constexpr int kGrinderScene = 3;
constexpr int kLoadingScene = 1;
constexpr int kFixtureLogs = 7;
constexpr double kFeed = 0.8 + 2 + 0.7;
constexpr double kMargin = 0.05;
// dragOnto runs two frames after the one that finds the contact, and a tween the contact
// starts has stepped in both. A tween started by another's end steps first in the next
// frame, so a chain keeps to whole frames: at a step's end its actions have run and the
// next step has not yet moved.
constexpr double kAfterDrop = 2.0 / 60;
constexpr float kNear = 0.5f;

bool colliderOn(Object& o) {
  return o.getComponent<Collider>()->enabled();
}

class Grinder : public test::RoomFixture {
 public:
  Grinder() : RoomFixture(kFixture, kGrinderScene) {}

  CuttingManager& manager() { return *world().findComponent<CuttingManager>(true); }
  Object& log(int k) { return *find("Canvas/Yard/Wood" + std::to_string(k + 1)); }
  Object& grinder() { return *find("Canvas/Grinder"); }
  Object& indicator() { return *find("Canvas/Indicator"); }
  Object& next() { return *find("Canvas/Next"); }
  void seconds(double s) { runtime().runSeconds(s); }
  void feed(int k) {
    dragOnto(log(k), grinder());
    seconds(kFeed + kMargin);
  }
  int collidersOn() {
    int on = 0;
    for (int k = 0; k < kFixtureLogs; ++k) on += colliderOn(log(k));
    return on;
  }
};

TEST(GrinderTest, AFedLogGoesInThroughWithTheSawTiltsAndParksOffScreen) {
  Grinder g;
  ASSERT_TRUE(g.booted());
  EXPECT_TRUE(g.indicator().activeSelf()) << "shown at start";
  EXPECT_EQ(g.world().system<RatePrompt>()->state().getInt(RatePrompt::kEvents), 1);
  Object& wood = g.log(0);
  g.dragOnto(wood, g.grinder());
  EXPECT_EQ(g.collidersOn(), 0);
  EXPECT_FALSE(g.indicator().activeSelf());
  EXPECT_FALSE(g.find("Canvas/Hint")->activeSelf());
  EXPECT_FALSE(wood.getComponent<Drag>()->isColide);
  EXPECT_FALSE(wood.getComponent<Drag>()->enabled());
  EXPECT_FALSE(g.playing("Saw2"));
  g.seconds(0.8 - kAfterDrop);
  EXPECT_NEAR(distance(wood.localPosition().xy(), CuttingCollision::kIntake.xy()), 0, kNear);
  EXPECT_TRUE(g.playing("Saw2"));
  g.seconds(1);
  EXPECT_TRUE(g.playing("Saw2"));
  g.seconds(1);
  EXPECT_NEAR(wood.localPosition().x, CuttingCollision::kThroughX, kNear);
  EXPECT_FALSE(g.playing("Saw2"));
  EXPECT_EQ(g.collidersOn(), 0) << "until the log is out";
  g.seconds(0.7);
  EXPECT_NEAR(distance(wood.localPosition().xy(), CuttingCollision::kParked.xy()), 0, 0.01f);
  EXPECT_NEAR(wood.localRotation().z, 5, 0.1f);
  EXPECT_NEAR(wood.child(0)->localRotation().z, 15, 0.1f);
  EXPECT_EQ(g.collidersOn(), kFixtureLogs - 1) << "all but the fed log";
  EXPECT_FALSE(colliderOn(wood));
  EXPECT_EQ(g.manager().CutCounter, 1);
  EXPECT_TRUE(g.indicator().activeSelf());
  EXPECT_FALSE(g.next().activeSelf());
}

struct FeedCase {
  const char* label;
  const char* logName;
  const char* grinderName;
  bool held;
  bool fed;
};

const FeedCase kFeedCases[] = {
    {"Wood", "Wood1", "Grinder", true, true},
    {"WordInALongerName", "OakWood", "Grinder", true, true},
    {"NotHeld", "Wood1", "Grinder", false, false},
    {"NameWithoutTheWord", "Log", "Grinder", true, false},
    {"GrinderNameMustBeWhole", "Wood1", "Grinder2", true, false},
};

class GrinderFeedRule : public testing::TestWithParam<FeedCase> {};

TEST_P(GrinderFeedRule, OnlyAHeldLogOnTheGrinderIsFed) {
  const FeedCase& c = GetParam();
  Grinder g;
  Object& wood = g.log(0);
  Vec3 home = wood.position();
  Object& grinder = g.grinder();
  wood.setName(c.logName);
  grinder.setName(c.grinderName);
  if (c.held) {
    g.dragOnto(wood, grinder);
  } else {
    wood.setPosition(grinder.position());  // it meets the grinder with no finger on it
    g.runtime().frame();
  }
  g.seconds(kFeed + kMargin);
  EXPECT_EQ(g.manager().CutCounter, c.fed ? 1 : 0);
  EXPECT_EQ(wood.getComponent<Drag>()->enabled(), !c.fed);
  if (c.held && !c.fed) {
    EXPECT_NEAR(distance(wood.position().xy(), home.xy()), 0, 0.01f) << "back home";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GrinderFeedRule, testing::ValuesIn(kFeedCases),
                         [](const auto& p) { return std::string(p.param.label); });

// A log dropped short of the grinder glides home for 0.5 s; its settle turns its collider
// back on in the middle of the next log's feed. Fed then, it would start a second feed whose
// sound the first one's end would stop.
TEST(GrinderTest, ALogThatSettlesDuringAFeedIsNotFedUntilTheFeedEnds) {
  Grinder g;
  Object& early = g.log(1);
  Vec3 home = early.position();
  g.dragTo(early, {0, 0});  // dropped on nothing: it glides home
  g.dragOnto(g.log(0), g.grinder());
  g.seconds(0.5 + kMargin);
  ASSERT_TRUE(colliderOn(early)) << "the glide's settle turned it back on";
  g.dragOnto(early, g.grinder());
  g.seconds(0.5 + kMargin);
  EXPECT_TRUE(early.getComponent<Drag>()->enabled()) << "not taken";
  EXPECT_NEAR(distance(early.position().xy(), home.xy()), 0, 0.01f) << "back home";
  g.seconds(0.8 + kMargin);  // the first log is halfway through
  EXPECT_TRUE(g.playing("Saw2"));
  g.seconds(kFeed);
  EXPECT_EQ(g.manager().CutCounter, 1);
  g.feed(1);
  EXPECT_EQ(g.manager().CutCounter, 2) << "fed once the grinder is free";
}

// The same log, held over the grinder's mouth (where the arrow invites it) until the feed
// ends: its contact came during the feed and will not come again, so the free grinder takes
// it then instead of letting it spring back home at the release.
TEST(GrinderTest, ALogHeldOverTheGrinderWhenAFeedEndsGoesIn) {
  Grinder g;
  Object& early = g.log(1);
  g.dragTo(early, {0, 0});
  g.dragOnto(g.log(0), g.grinder());
  g.seconds(0.5 + kMargin);
  ASSERT_TRUE(colliderOn(early));
  InputSystem& input = *g.world().system<InputSystem>();
  input.pointerDown(g.pixel(early.position().xy()));
  g.seconds(0.1);
  input.pointerMove(g.pixel(g.grinder().position().xy()));
  g.seconds(0.1);
  ASSERT_TRUE(early.getComponent<Drag>()->isColide) << "held over the grinder";
  EXPECT_TRUE(early.getComponent<Drag>()->enabled()) << "not taken during the feed";
  g.seconds(kFeed - 0.75 + kMargin);  // the first feed ends
  EXPECT_EQ(g.manager().CutCounter, 1);
  EXPECT_FALSE(early.getComponent<Drag>()->enabled()) << "taken when the grinder came free";
  input.pointerUp(g.pixel(g.grinder().position().xy()));
  g.seconds(kFeed + kMargin);
  EXPECT_EQ(g.manager().CutCounter, 2);
  EXPECT_NEAR(distance(early.localPosition().xy(), CuttingCollision::kParked.xy()), 0, kNear);
}

TEST(GrinderTest, TheSixthLogCompletesTheLevelAndASeventhChangesNothingOfThat) {
  Grinder g;
  Object& blade = *g.grinder().find("Blade");
  ASSERT_TRUE(blade.getComponent<TweenRunner>()->enabled()) << "the grinder's hint turns";
  for (int k = 0; k < 5; ++k) g.feed(k);
  EXPECT_FALSE(g.next().activeSelf());
  g.silence();
  g.feed(5);
  EXPECT_EQ(g.manager().CutCounter, 6);
  EXPECT_TRUE(g.playing("Complete"));
  EXPECT_FALSE(g.indicator().activeSelf());
  EXPECT_TRUE(g.next().activeSelf());
  EXPECT_FALSE(blade.getComponent<TweenRunner>()->enabled()) << "the hint stops";
  float bladeAngle = blade.localRotation().z;
  g.seconds(0.5);
  EXPECT_FLOAT_EQ(blade.localRotation().z, bladeAngle);

  g.silence();
  g.feed(6);
  EXPECT_EQ(g.manager().CutCounter, 7);
  EXPECT_FALSE(g.playing("Complete")) << "not played again";
  EXPECT_TRUE(g.indicator().activeSelf()) << "shown again after the feed";
  EXPECT_TRUE(g.next().activeSelf());
}

TEST(GrinderTest, NextGoesToTheLoadingScreenTowardsTheQuizWithoutAClick) {
  Grinder g;
  g.silence();
  LoadingScene::sceneInd = 0;
  g.next().setActive(true);
  g.next().getComponent<Button>()->click();
  EXPECT_FALSE(g.playing("Clicked"));
  EXPECT_EQ(LoadingScene::sceneInd, CuttingManager::kNextSceneInd);
  g.runtime().frame();
  EXPECT_EQ(g.world().sceneIndex(), kLoadingScene);
}

}  // namespace
}  // namespace hw
