// The idle hint hand on a hand-built world: it waits for the child to be idle, then travels
// from the thing to take to where it goes; a finger hides it and starts the wait again; a
// wrong move shows it at once; it shows nothing while an end is away or the game is paused.
#include "game/interaction/idle_hint.h"

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/image.h"
#include "support/test_content.h"

namespace hw {
namespace {

class IdleHintTest : public testing::Test {
 protected:
  IdleHintTest() : runtime_(test::testConfig()) {
    from = world().createObject("Saw");
    from->setPosition({-400, 0, 0});
    to = world().createObject("Tree");
    to->setPosition({300, 100, 0});
    Object* hand = world().createObject("Hand");
    image = hand->addComponent<Image>();
    hint = hand->addComponent<IdleHint>();
    runtime_.frame();
  }
  World& world() { return runtime_.world(); }
  void seconds(double s) { runtime_.runSeconds(s); }
  bool shown() const { return image->enabled(); }
  Vec3 handAt() const { return hint->object().position(); }
  void fingerDown() {
    world().system<InputSystem>()->pointerDown({10, 10});
    runtime_.frame();
  }
  void fingerUp() {
    world().system<InputSystem>()->pointerUp({10, 10});
    runtime_.frame();
  }

  Runtime runtime_;
  Object* from = nullptr;
  Object* to = nullptr;
  Image* image = nullptr;
  IdleHint* hint = nullptr;
};

TEST_F(IdleHintTest, AfterTheIdleTimeItTravelsFromTheThingToWhereItGoes) {
  EXPECT_FALSE(shown()) << "nothing to point at";
  seconds(5);
  EXPECT_FALSE(shown());
  hint->point(*from, *to);
  seconds(hint->idleSeconds - 0.1);
  EXPECT_FALSE(shown()) << "not before the idle time";
  for (int frame = 0; frame < 12 && !shown(); ++frame) runtime_.frame();
  ASSERT_TRUE(shown());
  const Vec3 tip{hint->fingertip.x, hint->fingertip.y, 0};
  EXPECT_NEAR(distance(handAt().xy(), (from->position() + tip).xy()), 0, 1) << "at the thing";
  seconds(0.4 + hint->travelSeconds - 0.05);
  EXPECT_NEAR(distance(handAt().xy(), (to->position() + tip).xy()), 0, 15) << "where it goes";
  seconds(0.1);
  EXPECT_NEAR(distance(handAt().xy(), (from->position() + tip).xy()), 0, 1) << "and again";
}

TEST_F(IdleHintTest, AFingerHidesItAndTheWaitStartsAgainWhenItLifts) {
  hint->point(*from, *to);
  seconds(hint->idleSeconds + 0.1);
  ASSERT_TRUE(shown());
  fingerDown();
  EXPECT_FALSE(shown());
  seconds(hint->idleSeconds + 1);
  EXPECT_FALSE(shown()) << "never while the finger is down";
  fingerUp();
  seconds(hint->idleSeconds - 0.2);
  EXPECT_FALSE(shown());
  seconds(0.3);
  ASSERT_TRUE(shown());
  // A quick second tap: its release and the next press arrive in one frame.
  fingerDown();
  hint->nudge();
  ASSERT_TRUE(shown());
  InputSystem& input = *world().system<InputSystem>();
  input.pointerUp({10, 10});
  input.pointerDown({10, 10});
  runtime_.frame();
  EXPECT_FALSE(shown()) << "a new press, though the finger never looked lifted";
}

TEST_F(IdleHintTest, AWrongMoveShowsItAtOnceEvenWithTheFingerStillDown) {
  hint->point(*from, *to);
  fingerDown();
  hint->nudge();
  runtime_.frame();
  EXPECT_TRUE(shown());
  hint->clear();
  EXPECT_FALSE(shown());
  hint->nudge();
  EXPECT_FALSE(shown()) << "nothing to show after clear";
}

TEST_F(IdleHintTest, NothingShowsWhileAnEndIsAwayOrTheGameIsPaused) {
  hint->point(*from, *to);
  from->setActive(false);  // the chainsaw during a cut
  seconds(hint->idleSeconds + 1);
  EXPECT_FALSE(shown());
  from->setActive(true);
  seconds(hint->idleSeconds - 0.2);
  EXPECT_FALSE(shown()) << "the wait starts when it is back";
  world().setTimeScale(0);
  seconds(2);
  EXPECT_FALSE(shown()) << "the pause holds the wait";
  world().setTimeScale(1);
  seconds(0.3);
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace hw
