// Table-driven tweens: named arguments, to/from/by calls, and the runner's pause and stop.
#include "engine/tween/tween_table.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween_runner.h"
#include "support/log_capture.h"

namespace hw {
namespace {

using namespace tween::table;
// The literal frame counts of 30 and 31 below, and the factor of 60 in run(), both assume this
// step, so all three have to change together.
constexpr float kStep = 1 / 60.f;

class TweenTableTest : public ::testing::Test {
 protected:
  // Turns seconds into whole frames. Adding 0.5 rounds to the nearest frame, so a product just
  // under a whole number does not lose one: 5.25 s gives 315.5, cut to 315 frames.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(kStep);
  }
  // Has to stay above obj, whose initialiser already uses it; members are initialised in the order
  // they are declared.
  World world;
  Object* obj = world.createObject("Obj");
};

// The tolerance leaves room for the float error that builds up when many steps of 1/60 are added.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 2e-3);
  EXPECT_NEAR(a.y, b.y, 2e-3);
  EXPECT_NEAR(a.z, b.z, 2e-3);
}

// Each case gets a world of its own, so one motion cannot disturb the next, and is read at three
// moments: right after the call, at half time and past the end.
TEST_F(TweenTableTest, CallsChangeOnlyTheNamedComponents) {
  using Call = Tween (*)(Object&, const Args&);
  enum What { Pos, Rot, Scale };
  struct Case {
    const char* what;
    Call call;
    What reads;
    Args args;
    // atStart is compared before any frame has run, so it shows whether the call itself moves the
    // object. The "from" calls do so at once, while "to" and "by" leave it where it was.
    Vec3 atStart, atHalf, atEnd;
  };
  const Vec3 p0{10, 20, 30};
  // With linear easing the half-way value is the mean of start and end. In the override case the
  // goal is (50, 0, 0), because x replaces only that part of position, so half way from (10, 20,
  // 30) is (30, 10, 15).
  const Case cases[] = {
      {"moveTo x y keeps z", moveTo, Pos, {{"x", 0.f}, {"y", 0.f}}, p0, {5, 10, 30}, {0, 0, 30}},
      {"moveTo position", moveTo, Pos, {{"position", Vec3{0, 0, 0}}}, p0, {5, 10, 15}, {}},
      {"moveTo: x overrides position",
       moveTo,
       Pos,
       {{"position", Vec3{0, 0, 0}}, {"x", 50.f}},
       p0,
       {30, 10, 15},
       {50, 0, 0}},
      {"moveFrom jumps and returns",
       moveFrom,
       Pos,
       {{"x", 0.f}, {"y", 0.f}},
       {0, 0, 30},
       {5, 10, 30},
       p0},
      {"moveBy adds", moveBy, Pos, {{"amount", Vec3{2, -4, 0}}}, p0, {11, 18, 30}, {12, 16, 30}},
      {"rotateTo sets all three",
       rotateTo,
       Rot,
       {{"x", 0.f}, {"y", 0.f}, {"z", 90.f}},
       {0, 0, 0},
       {0, 0, 45},
       {0, 0, 90}},
      {"rotateFrom", rotateFrom, Rot, {{"z", 90.f}}, {0, 0, 90}, {0, 0, 45}, {0, 0, 0}},
      {"rotateBy a full turn", rotateBy, Rot, {{"z", 360.f}}, {}, {0, 0, 180}, {0, 0, 360}},
      {"scaleTo x y keeps z",
       scaleTo,
       Scale,
       {{"x", 3.f}, {"y", 5.f}},
       {1, 1, 1},
       {2, 3, 1},
       {3, 5, 1}},
      {"scaleFrom", scaleFrom, Scale, {{"x", 3.f}, {"y", 3.f}}, {3, 3, 1}, {2, 2, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Object* o = w.createObject("O");
    o->setPosition(p0);
    // A copy is needed because the table is const and set() changes its object. Every case then
    // shares the one-second linear timing that the expected values rely on.
    Args args = c.args;
    args.set("time", 1.f).set("easetype", EaseType::linear);
    c.call(*o, args);
    auto read = [&] {
      return c.reads == Pos ? o->position() : c.reads == Rot ? o->rotation() : o->localScale();
    };
    expectNear(read(), c.atStart);
    for (int i = 0; i < 30; ++i) w.frame(kStep);
    expectNear(read(), c.atHalf);
    // One frame more than the remaining half second, so the tween has passed its end even if sixty
    // float steps add up to slightly less than 1.
    for (int i = 0; i < 31; ++i) w.frame(kStep);
    expectNear(read(), c.atEnd);
  }
}

// Both children get the same numbers and differ only in islocal. The parent slides to x = 100
// meanwhile, so the world goal stays at x = 10, while the local one ends at 100 + 10 = 110.
TEST_F(TweenTableTest, WorldEndPointHoldsWhileTheParentMovesAndLocalFollowsIt) {
  Object* parent = world.createObject("Parent");
  Object* worldChild = world.createObject("W", parent);
  Object* localChild = world.createObject("L", parent);
  tween::moveLocalX(*parent, 100, 0.5f);
  moveTo(*worldChild, {{"x", 10.f}, {"y", 10.f}, {"time", 1.f}});
  moveTo(*localChild, {{"x", 10.f}, {"y", 10.f}, {"time", 1.f}, {"islocal", true}});
  run(1.1);
  expectNear(worldChild->position(), {10, 10, 0});
  expectNear(localChild->position(), {110, 10, 0});
}

TEST_F(TweenTableTest, LoopTypesRepeatForeverAndNoneEnds) {
  Object* once = world.createObject("Once");
  Object* loop = world.createObject("Loop");
  Object* pong = world.createObject("Pong");
  // The ease is given as text here and as an enum value in other tests; both forms are accepted,
  // and the two looptype calls below show the same.
  Args args{{"x", 10.f}, {"time", 1.f}, {"easetype", "linear"}};
  Tween t = moveTo(*once, args);
  // Args(args) makes a temporary copy, so the loop type set here does not reach the other calls.
  moveTo(*loop, Args(args).set("looptype", LoopType::loop));
  moveTo(*pong, Args(args).set("looptype", "pingPong"));
  // Five full passes and a quarter. The looping object restarts each time and stands at 2.5; the
  // ping-pong one is on its way back from 10, so it stands at 10 - 2.5 = 7.5.
  run(5.25);
  EXPECT_FALSE(t.active());
  EXPECT_EQ(once->position().x, 10);
  EXPECT_NEAR(loop->position().x, 2.5, 2e-3);
  EXPECT_NEAR(pong->position().x, 7.5, 2e-3) << "the sixth pass runs back";
  EXPECT_TRUE(loop->getComponent<TweenRunner>()->running());
}

// Only time spent enabled and active counts. The motion gets 15 + 30 + 15 = 60 frames, its full
// second, spread around two pauses that would otherwise have finished it early.
TEST_F(TweenTableTest, DisablingTheRunnerPausesEnablingResumesDestroyingStops) {
  bool completed = false;
  moveTo(*obj, {{"x", 10.f},
                {"time", 1.f},
                {"easetype", EaseType::linear},
                {"oncomplete", std::function<void()>([&] { completed = true; })}});
  auto* runner = obj->getComponent<TweenRunner>();
  ASSERT_NE(runner, nullptr);
  run(0.25);
  runner->setEnabled(false);
  run(2);
  EXPECT_NEAR(obj->position().x, 2.5, 2e-3);
  EXPECT_FALSE(completed);
  runner->setEnabled(true);
  run(0.5);
  EXPECT_NEAR(obj->position().x, 7.5, 2e-3);
  obj->setActive(false);  // an inactive object holds its motion as well
  run(1);
  obj->setActive(true);
  EXPECT_NEAR(obj->position().x, 7.5, 2e-3);
  run(0.25);
  EXPECT_TRUE(completed);

  Object* other = world.createObject("Other");
  bool otherCompleted = false;
  // A looping turn never completes by itself, so the callback could only fire if destroying the
  // runner were treated as completion.
  rotateTo(*other, {{"z", 90.f}, {"looptype", "loop"}, {"oncomplete", std::function<void()>([&] {
                                                          otherCompleted = true;
                                                        })}});
  run(0.3);
  world.destroy(other->getComponent<TweenRunner>());
  world.frame(kStep);  // destroyed at the end of this frame
  // Sampled after the frame in which the runner goes away, so any last step it makes is already
  // part of the value compared below.
  float z = other->rotation().z;
  run(1);
  EXPECT_EQ(other->rotation().z, z);
  EXPECT_FALSE(otherCompleted);
}

// The count of 1 is the moveLocalX tween alone. A table-driven motion belongs to the object's
// runner, so kill() neither counts nor stops it.
TEST_F(TweenTableTest, KillingAnObjectsTweensSparesItsRunner) {
  rotateTo(*obj, {{"z", 90.f}, {"time", 1.f}, {"looptype", "pingPong"}});
  tween::moveLocalX(*obj, 5, 1);
  EXPECT_EQ(tween::kill(*obj), 1u);
  EXPECT_TRUE(obj->getComponent<TweenRunner>()->running());
}

// The two moves name different axes, yet the second replaces the first: a channel is the whole
// move, not one component. No frame runs between the calls, so x stays at 0, while the turn is a
// separate channel and carries on.
TEST_F(TweenTableTest, OneRunnerPerObjectAndOneTweenPerChannel) {
  Tween first = moveTo(*obj, {{"x", 10.f}, {"time", 1.f}});
  Tween turn = rotateTo(*obj, {{"z", 90.f}, {"time", 1.f}});
  Tween second = moveTo(*obj, {{"y", 10.f}, {"time", 1.f}});
  EXPECT_EQ(obj->getComponents<TweenRunner>().size(), 1u);
  EXPECT_FALSE(first.active()) << "replaced by the newer move";
  EXPECT_TRUE(turn.active());
  EXPECT_TRUE(second.active());
  run(1.1);
  expectNear(obj->position(), {0, 10, 0});
  EXPECT_NEAR(obj->rotation().z, 90, 2e-3);
}

// None of the 3 s spent inactive is charged to the delay. After activation, 1 s covers the 0.5 s
// delay and half of the motion, which gives x = 5.
TEST_F(TweenTableTest, ACallOnAnInactiveObjectWaitsForItAndCountsItsDelayFromThen) {
  obj->setActive(false);
  moveTo(*obj, {{"x", 10.f}, {"time", 1.f}, {"delay", 0.5f}, {"easetype", "linear"}});
  run(3);
  EXPECT_EQ(obj->position().x, 0);
  obj->setActive(true);
  run(1);
  EXPECT_NEAR(obj->position().x, 5, 2e-3);
}

// The distance is sqrt(6² + 8²) = 10, and at 5 units a second that takes 2 s. One second in, the
// object is half way at (3, 4); the second run goes a little past the end.
TEST_F(TweenTableTest, SpeedSetsTheDurationFromTheDistance) {
  moveTo(*obj, {{"x", 6.f}, {"y", 8.f}, {"speed", 5.f}, {"easetype", "linear"}});
  run(1);
  expectNear(obj->position(), {3, 4, 0});
  run(1.05);
  expectNear(obj->position(), {6, 8, 0});
}

TEST_F(TweenTableTest, EaseNamesMapOntoTheSharedTable) {
  auto names = easeTypeNames();
  // An ASSERT, so a table of the wrong length ends the test before the entries are looked up. A
  // new Ease value needs a name here too.
  ASSERT_EQ(names.size(), static_cast<std::size_t>(Ease::Count));
  auto has = [&](const char* n, EaseType e) {
    return std::find(names.begin(), names.end(), std::pair<std::string, EaseType>(n, e)) !=
           names.end();
  };
  EXPECT_TRUE(has("linear", EaseType::linear));
  EXPECT_TRUE(has("spring", EaseType::spring));
  EXPECT_TRUE(has("easeInOutSine", EaseType::easeInOutSine));
  EXPECT_TRUE(has("easeOutBounce", EaseType::easeOutBounce));
  // Takes every name through toEase() and back to text. The shared names lack the "ease" prefix,
  // which is added here; linear and spring are the two table names without it, so they are mapped
  // by hand.
  for (const auto& [name, type] : names)
    EXPECT_EQ("ease" + std::string(easeName(toEase(type))), name == "linear"   ? "easeLinear"
                                                            : name == "spring" ? "easeSpring"
                                                                               : name);

  Object* byName = world.createObject("ByName");
  // No time is given, so the default duration applies. Reaching 2.5 after half a second fits one
  // second of easeInQuad: 0.5² × 10 = 2.5.
  moveTo(*obj, {{"x", 10.f}, {"easetype", EaseType::easeInQuad}});
  moveTo(*byName, {{"x", 10.f}, {"easetype", "easeInQuad"}});
  run(0.5);
  EXPECT_NEAR(obj->position().x, 2.5, 2e-3);
  // Exact equality holds because both objects take the same steps through the same ease, whichever
  // way it was named.
  EXPECT_EQ(byName->position().x, obj->position().x);
}

TEST_F(TweenTableTest, BadArgumentsAreLoggedWithTheObjectAndSkipped) {
  test::LogCapture log(true);
  Object* child = world.createObject("Slot0", world.createObject("Tray"));
  // Only x is usable. Values are not converted between types: true is no number for y, and 1.f is
  // no boolean for islocal. Each bad argument has its own message.
  moveTo(*child, {{"x", 10.f},
                  {"tiem", 2.f},
                  {"y", true},
                  {"easetype", "easeSideways"},
                  {"looptype", "forever"},
                  {"islocal", 1.f},
                  {"rotation", Vec3{}}});
  for (const char* line : {R"(tween moveTo on Tray/Slot0: argument "tiem" is unknown)",
                           R"(tween moveTo on Tray/Slot0: argument "y" needs a number)",
                           R"(tween moveTo on Tray/Slot0: argument "easetype" names no ease)",
                           R"(tween moveTo on Tray/Slot0: argument "looptype" names no loop type)",
                           R"(tween moveTo on Tray/Slot0: argument "islocal" needs true or false)",
                           R"(tween moveTo on Tray/Slot0: argument "rotation" is unknown)"})
    EXPECT_TRUE(log.hasErrorContaining(line)) << line;
  // Long enough for the default duration. Had the misspelt 2 s been taken as the time, x would not
  // have reached 10 yet.
  run(1.1);
  EXPECT_EQ(child->position().x, 10) << "the good arguments still apply";
}

}  // namespace
}  // namespace hw
