// Time scale, delayed calls by name and routines, and their safety when targets go away.
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/recorder.h"

namespace hw {
namespace {

using test::Recorder;
// Steps a fresh World in fixed frames of a sixtieth of a second and checks how its clock, its
// delayed calls by name and its routines react to the time scale and to components or objects
// going away. The fixture's run() turns seconds into world.frame() calls, so time moves only when
// a test asks for it. Delayed calls are seen through a Recorder's counter. Routines instead count
// into an int that belongs to the test, so it can still be read once the owning object is gone.
constexpr float kStep = 1 / 60.f;

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::registerType();
    Recorder::recordUpdates = false;
  }
  void run(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame: run(0.9) is 54 frames even if the
    // product falls a hair short of 54, and run(3.01) is 181.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(kStep);
  }
  World world;
};

TEST_F(TimeTest, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
  run(1);
  world.setTimeScale(0);
  run(1);
  world.setTimeScale(2);
  run(1);
  // Game time adds 1 + 0 + 2 and real time 1 + 1 + 1, so both arrive at 3.
  EXPECT_NEAR(world.time().time, 3.0, 1e-3);
  EXPECT_NEAR(world.time().unscaledTime, 3.0, 1e-3);
  EXPECT_NEAR(world.time().deltaTime, 2 * kStep, 1e-6);
  world.setTimeScale(-1);
  EXPECT_EQ(world.time().timeScale, 0) << "a negative scale clamps to a pause";
}

TEST_F(TimeTest, DelayedCallRunsOnceAfterItsDelayInGameTime) {
  auto* r = world.createObject("R")->addComponent<Recorder>();
  world.invoke(r, "Ping", 1.0f);
  run(0.9);
  EXPECT_EQ(r->calls, 0);
  EXPECT_TRUE(world.isInvoking(r, "Ping"));
  world.setTimeScale(0);
  run(5);
  EXPECT_EQ(r->calls, 0) << "a pause holds delayed calls";
  world.setTimeScale(1);
  run(0.2);
  EXPECT_EQ(r->calls, 1);
  run(2);
  EXPECT_EQ(r->calls, 1);
  EXPECT_FALSE(world.isInvoking(r));
}

TEST_F(TimeTest, DelayedCallRunsOnADisabledComponentButEndsWithItsObject) {
  auto* disabled = world.createObject("D")->addComponent<Recorder>();
  Object* doomed = world.createObject("X");
  auto* gone = doomed->addComponent<Recorder>();
  world.invoke(disabled, "Ping", 0.5f);
  world.invoke(gone, "Ping", 0.5f);
  disabled->setEnabled(false);
  world.destroy(doomed);
  run(1);
  EXPECT_EQ(disabled->calls, 1);
}

TEST_F(TimeTest, CancelledAndUnknownCallsDoNothing) {
  test::LogCapture log(true);
  auto* r = world.createObject("R")->addComponent<Recorder>();
  world.invoke(r, "Ping", 0.1f);
  world.invoke(r, "NoSuchMethod", 0.1f);
  world.cancelInvoke(r, "Ping");
  run(0.5);
  EXPECT_EQ(r->calls, 0);
  EXPECT_TRUE(log.hasErrorContaining("no method 'NoSuchMethod' on Recorder"));
}

// Counts before it waits, so the count is one more than the number of waits that have passed. The
// int is written through the pointer on every resume and must outlive the routine.
Routine countTicks(int* ticks, bool real) {
  for (;;) {
    ++*ticks;
    co_await (real ? waitRealSeconds(1) : waitSeconds(1));
  }
}

TEST_F(TimeTest, RoutinesWaitInGameOrRealTime) {
  auto* owner = world.createObject("R")->addComponent<Recorder>();
  int game = 0, real = 0;
  world.startRoutine(owner, countTicks(&game, false));
  world.startRoutine(owner, countTicks(&real, true));
  EXPECT_EQ(game, 1) << "a routine runs at once up to its first wait";
  world.setTimeScale(0);
  // The extra hundredth buys one more frame, so rounding in the summed steps cannot leave the
  // third one-second wait just short.
  run(3.01);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(real, 4);
  world.setTimeScale(1);
  run(2.01);
  EXPECT_EQ(game, 3);
  EXPECT_EQ(real, 6);
}

TEST_F(TimeTest, RoutinesSurviveDisablingAndEndWithTheObject) {
  Object* o = world.createObject("R");
  auto* owner = o->addComponent<Recorder>();
  int ticks = 0;
  world.startRoutine(owner, countTicks(&ticks, false));
  owner->setEnabled(false);
  run(1.01);
  EXPECT_EQ(ticks, 2);
  world.destroy(o);
  run(3);  // the coroutine frame is freed with its owner (ASan checks the rest)
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimeTest, RoutineEndsWhenItsObjectIsDeactivatedOrStopped) {
  Object* o = world.createObject("R");
  auto* owner = o->addComponent<Recorder>();
  int a = 0, b = 0;
  world.startRoutine(owner, countTicks(&a, false));
  o->setActive(false);
  run(2);
  o->setActive(true);
  run(2);
  EXPECT_EQ(a, 1);
  world.startRoutine(owner, countTicks(&b, false));
  world.stopRoutines(owner);
  run(2);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace hw
