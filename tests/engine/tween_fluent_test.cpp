// Fluent tweens: timing, eases, loops, from-tweens, kills, chains and vanished targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"

namespace hw {
namespace {

// One frame at 60 per second; the frame counts in these tests rest on it.
constexpr float kStep = 1 / 60.f;

class TweenTest : public ::testing::Test {
 protected:
  // Runs the nearest whole number of frames, so 0.45 seconds is 27. Adding 0.5 before the cast
  // keeps a product that lands just under a whole number from losing a frame.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(kStep);
  }
  float x() const { return obj->localPosition().x; }
  std::size_t active() { return TweenSystem::of(world).activeCount(); }

  // The world must be declared before obj, whose initializer uses it.
  World world;
  Object* obj = world.createObject("Obj");
  std::vector<std::string> log;
};

TEST_F(TweenTest, ReachesTheEndAtItsDurationFollowingItsEase) {
  int completions = 0;
  tween::moveLocal(*obj, {10, 4, 2}, 1).ease(Ease::Linear).onComplete([&] { ++completions; });
  run(0.5);
  EXPECT_NEAR(x(), 5, 1e-3);
  EXPECT_NEAR(obj->localPosition().y, 2, 1e-3);
  // This makes 57 of the 60 frames, so the completion must not have run yet; the next three frames
  // reach the end.
  run(0.45);
  EXPECT_EQ(completions, 0);
  run(0.05);
  // The end value is compared exactly: the last step must land on the target, not merely near it.
  EXPECT_EQ(obj->localPosition(), (Vec3{10, 4, 2}));
  EXPECT_EQ(completions, 1);
  run(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(active(), 0u);
}

TEST_F(TweenTest, WithoutAnEaseItUsesTheDefaultOutQuad) {
  tween::moveLocalX(*obj, 10, 1);
  run(0.5);
  // Halfway in time, OutQuad is at 1 - 0.5 * 0.5 = 0.75 of the way, so x is 7.5.
  EXPECT_NEAR(x(), 7.5, 1e-3);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsTakenWhenItEnds) {
  int starts = 0;
  tween::moveLocalX(*obj, 10, 1).ease(Ease::Linear).delay(0.5f).onStart([&] { ++starts; });
  run(0.4);
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(starts, 0);
  // The start value is read when the delay ends, not when the tween is made. Six more frames
  // finish the delay, and 30 frames later x is 6 + (10 - 6) / 2 = 8.
  obj->setLocalPosition({6, 0, 0});  // moved while the tween waits
  run(0.1);
  run(0.5);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(x(), 8, 1e-3) << "halfway from 6, where it was at the start, to 10";
  run(0.5);
  EXPECT_EQ(x(), 10);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthForTheirCount) {
  struct Case {
    const char* what;
    int count;
    LoopMode type;
    Ease ease;
    double at;
    float expected;
    bool ended;
  };
  // At 1.25 seconds a yoyo is a quarter into its way back, so x is 7.5. With OutQuad the way back
  // retraces the forward curve: it is read at 0.75, giving 1 - 0.0625 = 0.9375 and x 9.375. Easing
  // the return as a movement of its own would give 5.625 instead. An even count of yoyo passes
  // ends at the start, an odd one at the end.
  const Case cases[] = {
      {"restart, 2nd pass", 2, LoopMode::Restart, Ease::Linear, 1.5, 5, false},
      {"restart, done", 2, LoopMode::Restart, Ease::Linear, 2.5, 10, true},
      {"yoyo, on the way back", 2, LoopMode::Yoyo, Ease::Linear, 1.25, 7.5, false},
      {"yoyo x2 ends at the start", 2, LoopMode::Yoyo, Ease::Linear, 2.5, 0, true},
      {"yoyo x3 ends at the end", 3, LoopMode::Yoyo, Ease::Linear, 3.5, 10, true},
      {"yoyo x3, 3rd pass forward", 3, LoopMode::Yoyo, Ease::Linear, 2.25, 2.5, false},
      {"endless restart", -1, LoopMode::Restart, Ease::Linear, 7.25, 2.5, false},
      {"endless yoyo, odd pass back", -1, LoopMode::Yoyo, Ease::Linear, 9.25, 7.5, false},
      {"yoyo back mirrors the ease", 2, LoopMode::Yoyo, Ease::OutQuad, 1.25, 9.375f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own world, so the endless tweens do not run on into later rows.
    World w;
    Object* o = w.createObject("O");
    bool completed = false;
    Tween t = tween::moveLocalX(*o, 10, 1).ease(c.ease).loops(c.count, c.type).onComplete([&] {
      completed = true;
    });
    for (int i = 0; i < static_cast<int>(c.at * 60 + 0.5); ++i) w.frame(kStep);
    EXPECT_NEAR(o->localPosition().x, c.expected, 2e-3);
    EXPECT_EQ(completed, c.ended);
    EXPECT_EQ(t.active(), !c.ended);
  }
}

TEST_F(TweenTest, ALongFrameCarriesTheLeftoverIntoTheNextPasses) {
  int starts = 0;
  tween::moveLocalX(*obj, 10, 0.1f).ease(Ease::Linear).loops(-1, LoopMode::Yoyo).onStart([&] {
    ++starts;
  });
  // 0.35 seconds is 3.5 passes of 0.1, and the fourth pass goes back, so x is 5. Another 0.02
  // makes 3.7 passes and x 10 * (1 - 0.7) = 3. Dropping the leftover at a pass boundary would
  // break both values.
  world.frame(0.35f);  // three whole passes and a half: on the way back
  EXPECT_NEAR(x(), 5, 1e-3);
  world.frame(0.02f);
  EXPECT_NEAR(x(), 3, 1e-3);
  EXPECT_EQ(starts, 1) << "the start action runs once, not per pass";
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAtOnceAndComesBack) {
  obj->setLocalPosition({1, 2, 3});
  // from() turns the tween round: the given point becomes the start and is written at once, and
  // the position held until then, (1, 2, 3), becomes the end.
  tween::moveLocal(*obj, {9, 8, 7}, 1).ease(Ease::Linear).delay(0.5f).from();
  EXPECT_EQ(obj->localPosition(), (Vec3{9, 8, 7})) << "before any frame";
  run(0.45);
  EXPECT_EQ(obj->localPosition(), (Vec3{9, 8, 7})) << "held through the delay";
  // Together with the 27 frames before, this is one second: half for the delay and half of the
  // movement, so x lies midway between 9 and 1.
  run(0.55);
  EXPECT_NEAR(x(), 5, 1e-3);
  run(0.6);
  EXPECT_EQ(obj->localPosition(), (Vec3{1, 2, 3}));
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutTheCompletionAction) {
  Image* image = obj->addComponent<Image>();
  bool completed = false;
  Tween move =
      tween::moveLocalX(*obj, 10, 1).ease(Ease::Linear).onComplete([&] { completed = true; });
  tween::scale(*obj, 2, 1).onComplete([&] { completed = true; });
  Tween fade = tween::fade(*image, 0, 1).ease(Ease::Linear);
  run(0.5);
  // Killing by object matches tweens whose target is the object itself. The fade targets the Image
  // component, so it is not counted and goes on to its end.
  EXPECT_EQ(tween::kill(*obj), 2u) << "the move and the scale, not the image's fade";
  EXPECT_FALSE(move.active());
  EXPECT_TRUE(fade.active());
  float stoppedAt = x();
  run(1);
  EXPECT_FALSE(completed);
  EXPECT_EQ(x(), stoppedAt);
  EXPECT_EQ(image->color().a, 0);

  Tween single = tween::moveLocalX(*obj, 20, 1).onComplete([&] { completed = true; });
  run(0.2);
  // A kill through the handle ends that one tween, also without its completion action.
  single.kill();
  run(1);
  EXPECT_FALSE(completed);
  // The fade has finished and the single tween was killed, so nothing is left, and killing nothing
  // is allowed.
  EXPECT_EQ(tween::kill(*obj), 0u);
}

TEST_F(TweenTest, CompletionActionsChainNewTweensEvenOnTheSameObject) {
  tween::moveLocalX(*obj, 1, 0.5f).onComplete([&] {
    log.push_back("first");
    // The finished tween is still running its action here, so the kill must neither break it nor
    // affect the tween created right after it.
    tween::kill(*obj);  // a completion may clear the object's tweens and start anew
    tween::moveLocalX(*obj, 2, 0.5f).onComplete([&] {
      log.push_back("second");
      tween::moveLocalY(*obj, 3, 0.25f)
          .onStart([&] { log.push_back("third starts"); })
          .onComplete([&] { log.push_back("third"); });
    });
  });
  // The chain needs 0.5 + 0.5 + 0.25 seconds, so two seconds leave room for the handover from one
  // tween to the next.
  run(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third starts", "third"}));
  EXPECT_EQ(obj->localPosition(), (Vec3{2, 3, 0}));
  EXPECT_EQ(active(), 0u);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
  Object* other = world.createObject("Other");
  Image* image = other->addComponent<Image>();
  float value = 0;
  bool called = false;
  tween::moveLocalX(*obj, 10, 1).onComplete([&] { called = true; });
  tween::jump(*obj, {5, 0, 0}, 2, 1, 1).onComplete([&] { called = true; });
  tween::fade(*image, 0, 1).delay(0.5f).onStart([&] { called = true; });
  // The setter writes to a local variable, which would still be valid; what must stop it is the
  // check that the owner, obj, still exists.
  tween::value<float>(
      *obj, [&] { return value; }, [&](float v) { value = v; }, 5, 1)
      .onComplete([&] { called = true; });
  run(0.3);
  // This target goes at once, between frames, while its three tweens are halfway; the image below
  // goes through the delayed path instead.
  world.destroyNow(obj);
  world.destroy(image);  // at the end of the next frame: the fade is still in its delay
  float valueAtDestroy = value;
  run(1.5);
  EXPECT_FALSE(called);
  EXPECT_EQ(value, valueAtDestroy) << "no write after the owner is gone";
  EXPECT_EQ(active(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeTweensButNotRealTimeOnes) {
  Object* real = world.createObject("Real");
  tween::moveLocalX(*obj, 10, 1).ease(Ease::Linear);
  tween::moveLocalX(*real, 10, 1).ease(Ease::Linear).realTime();
  run(0.25);
  // With game time stopped, the real-time tween goes on: 0.25 + 0.5 seconds bring it to 7.5, while
  // the other stays at 2.5.
  world.setTimeScale(0);
  run(0.5);
  EXPECT_NEAR(x(), 2.5, 1e-3);
  EXPECT_NEAR(real->localPosition().x, 7.5, 1e-3);
  world.setTimeScale(1);
  run(0.25);
  EXPECT_NEAR(x(), 5, 1e-3);
  EXPECT_EQ(real->localPosition().x, 10);
}

TEST_F(TweenTest, RelativeShortestAndJumpShapes) {
  obj->setLocalPosition({2, 0, 0});
  // The given value is an offset from the start, so x ends at 2 + 3 = 5.
  tween::moveLocalX(*obj, 3, 1).relative().ease(Ease::Linear);
  obj->setLocalRotation({0, 0, 10});
  // The short way from 10 to 350 is 20 degrees down, so the angle passes 0 and ends at -10; it is
  // not wrapped back to 350.
  tween::rotateLocal(*obj, {0, 0, 350}, 1, RotateMode::Shortest).ease(Ease::Linear);
  Object* hopper = world.createObject("Hopper");
  // Two hops in one second take half a second each: the top, 100, comes at 0.25 and the landing at
  // 0.5, while x moves evenly to 8.
  tween::jumpLocal(*hopper, {8, 0, 0}, 100, 2, 1).ease(Ease::Linear);
  Object* turner = world.createObject("Turner");
  tween::rotateLocal(*turner, {0, 0, 360}, 1).ease(Ease::Linear);
  run(0.25);
  EXPECT_NEAR(hopper->localPosition().y, 100, 1e-2) << "top of the first hop";
  EXPECT_NEAR(hopper->localPosition().x, 2, 1e-3);
  run(0.25);
  EXPECT_NEAR(hopper->localPosition().y, 0, 1e-2) << "landed between the hops";
  EXPECT_NEAR(obj->localRotation().z, 0, 1e-3) << "10 to 350 the short way passes 0";
  EXPECT_NEAR(turner->localRotation().z, 180, 1e-3) << "as given: a full turn";
  run(0.5);
  EXPECT_EQ(x(), 5);
  EXPECT_NEAR(obj->localRotation().z, -10, 1e-3);
  EXPECT_EQ(hopper->localPosition(), (Vec3{8, 0, 0}));
}

TEST_F(TweenTest, WorldMoveEndsAtTheWorldPointWhileTheParentMoves) {
  Object* parent = world.createObject("Parent");
  Object* child = world.createObject("Child", parent);
  child->setLocalPosition({1, 1, 0});
  // Tweens step in creation order: the parent's first, so the child's lands last.
  tween::moveLocalX(*parent, 40, 1);
  tween::move(*child, {100, 50, 0}, 1);
  run(1);
  EXPECT_NEAR(child->position().x, 100, 1e-3);
  EXPECT_NEAR(child->position().y, 50, 1e-3);
  // The parent has ended at 40, so a world x of 100 needs a local x of 60.
  EXPECT_NEAR(child->localPosition().x, 60, 1e-3);
}

TEST_F(TweenTest, GraphicsSpritesAndValuesTween) {
  Image* image = obj->addComponent<Image>();
  SpriteRenderer* sprite = obj->addComponent<SpriteRenderer>();
  image->setColor({0, 0, 0, 0});
  image->setFillAmount(0);
  tween::color(*image, {1, 1, 1, 1}, 0.3f).ease(Ease::Linear);
  // This tween lasts two seconds, so after one it is halfway to 0.5, at 0.25, while the colour
  // tween has long finished.
  tween::fillAmount(*image, 0.5f, 2).ease(Ease::Linear);
  tween::fade(*sprite, 0.25f, 1).ease(Ease::Linear);
  Vec3 v{0, 0, 0};
  // The sprite only owns this tween, which ties its lifetime to it; the value itself lives in the
  // local v.
  tween::value<Vec3>(
      *sprite, [&] { return v; }, [&](Vec3 n) { v = n; }, Vec3{2, 4, 6}, 1)
      .ease(Ease::Linear);
  run(1);
  EXPECT_EQ(image->color(), (Color{1, 1, 1, 1}));
  EXPECT_NEAR(image->fillAmount(), 0.25f, 1e-3);
  EXPECT_EQ(sprite->color(), (Color{1, 1, 1, 0.25f}));
  EXPECT_EQ(v, (Vec3{2, 4, 6}));
}

TEST_F(TweenTest, InstantTweenSetsItsValueInTheSameFrameAndCompletes) {
  bool completed = false;
  // Endless passes of zero length would never use up a frame's time, so the loop count must be
  // ignored and the tween must complete.
  tween::scaleY(*obj, 3, 0).loops(-1).onComplete([&] { completed = true; });
  world.frame(kStep);
  EXPECT_EQ(obj->localScale().y, 3);
  EXPECT_TRUE(completed) << "an instant tween cannot loop";
}

// A minimal component that gives field tweens a member to write to.
struct Holder : Component {
  float level = 0;
};

TEST_F(TweenTest, FieldTweenWritesTheMemberUntilItsComponentGoes) {
  Holder* h = obj->addComponent<Holder>();
  tween::field(*h, h->level, 1, 1).ease(Ease::Linear);
  run(0.5);
  EXPECT_NEAR(h->level, 0.5f, 1e-3);
  // The component goes halfway through the tween, which would otherwise go on writing to level for
  // another half second.
  world.destroy(h);
  run(1);  // would write freed memory if the handle were not checked (ASan)
  EXPECT_EQ(active(), 0u);
}

// What a tween's action or setter does during the step, to the tweens stepped after it.
// The trigger sits between two field tweens (0 to 1 over a second, linear); it is a value
// tween (through a setter) of half a second and ends on frame 30.
struct StepCase {
  using Action = std::function<void(Tween& trigger, Tween& after, World&)>;
  const char* name;
  // An empty function means that the row does nothing at that point.
  Action onStart, onComplete;
  Action halfway;              // in the trigger's setter, the first time it writes 0.5 or more
  float afterAt30, afterAt31;  // the after tween's value on those frames
  bool completes;              // the trigger's completion ran
  // Zero also skips the checks on the new tweens.
  std::size_t madeTweens;      // tweens the action made (first stepped the next frame)
};

TEST_F(TweenTest, ActionsAndSettersDuringTheStepLeaveTheOtherTweensRight) {
  // Enough to move the arrays the step walks (tweens, their actions, the handle table).
  constexpr int kMany = 3000;
  struct Levels : Component {
    // The vector gets its full size at once and does not grow, because the tweens keep writing to
    // its elements.
    std::vector<float> v = std::vector<float>(kMany);
  };
  auto makeTweens = [](Tween&, Tween&, World& w) {
    // Both makers run in the middle of a step, from within the trigger's own action or setter.
    auto* lots = w.createObject("Lots")->addComponent<Levels>();
    for (float& v : lots->v) tween::field(*lots, v, 1, 1).ease(Ease::Linear);
  };
  auto makeObjects = [](Tween&, Tween&, World& w) {
    for (int i = 0; i < kMany; ++i) w.createObject("Debris");
  };
  auto killAfter = [](Tween&, Tween& after, World&) { after.kill(); };
  auto killSelf = [](Tween& trigger, Tween&, World&) { trigger.kill(); };
  // The linear field tweens last one second, so after n frames their value is n / 60.
  const float at29 = 29 / 60.f, at30 = 30 / 60.f, at31 = 31 / 60.f;
  // A tween killed by the trigger on frame 30 has not been stepped on that frame, so it keeps
  // 29/60 on both checked frames. A trigger that kills itself at its start does not complete; one
  // that does so in its completion has already completed, and the kill changes nothing. Neither
  // may make the after tween miss a step.
  const StepCase cases[] = {
      {"completion makes tweens", {}, makeTweens, {}, at30, at31, true, kMany},
      {"setter makes objects", {}, {}, makeObjects, at30, at31, true, 0},
      {"completion kills the next", {}, killAfter, {}, at29, at29, true, 0},
      {"start kills itself", killSelf, {}, {}, at30, at31, false, 0},
      {"completion kills itself", {}, killSelf, {}, at30, at31, true, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Holder* h = w.createObject("H")->addComponent<Holder>();
    Holder* before = w.createObject("Before")->addComponent<Holder>();
    Holder* afterHolder = w.createObject("After")->addComponent<Holder>();
    tween::field(*before, before->level, 1, 1).ease(Ease::Linear);
    // Both handles are declared ahead because the lambdas capture them by reference; they are
    // filled in before the first frame runs an action.
    Tween trigger;
    Tween after;
    bool completed = false, halfwayDone = false;
    trigger = tween::value<float>(
                  *h, [&] { return h->level; },
                  [&](float v) {
                    h->level = v;
                    // The trigger covers 0 to 1 in 30 frames, so it reaches 0.5 around frame 15.
                    // The flag is set before the action runs, and later writes do not repeat it.
                    if (v >= 0.5f && !halfwayDone && c.halfway)
                      halfwayDone = true, c.halfway(trigger, after, w);
                  },
                  1.f, 0.5f)
                  .ease(Ease::Linear)
                  .onComplete([&] {
                    completed = true;
                    if (c.onComplete) c.onComplete(trigger, after, w);
                  });
    if (c.onStart) trigger.onStart([&] { c.onStart(trigger, after, w); });
    // Created after the trigger, so it is stepped after it; the kill row depends on this order.
    after = tween::field(*afterHolder, afterHolder->level, 1, 1).ease(Ease::Linear);
    for (int f = 0; f < 30; ++f) w.frame(kStep);
    EXPECT_NEAR(afterHolder->level, c.afterAt30, 1e-4);
    EXPECT_NEAR(before->level, at30, 1e-4);
    EXPECT_EQ(completed, c.completes);
    // Taken after frame 30, when the trigger has ended: with 3000 new tweens, 3002 are active.
    const std::size_t running = TweenSystem::of(w).activeCount();
    w.frame(kStep);
    EXPECT_NEAR(afterHolder->level, c.afterAt31, 1e-4);
    EXPECT_NEAR(before->level, at31, 1e-4);
    if (c.madeTweens) {
      EXPECT_EQ(running, 2 + c.madeTweens) << "before, after and the new ones";
      // The new tweens were made during frame 30 and have been stepped once, on frame 31. Checking
      // the first and the last shows that neither end of the batch was skipped or stepped twice.
      const auto& lots = w.find("Lots")->getComponent<Levels>()->v;
      EXPECT_NEAR(lots.front(), 1 / 60.f, 1e-4) << "the new tweens start on the next frame";
      EXPECT_NEAR(lots.back(), 1 / 60.f, 1e-4);
    }
  }
}

}  // namespace
}  // namespace hw
