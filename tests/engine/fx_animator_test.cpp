// Animators: interpolation, tracks on the object and its children, events once per pass
// (frame by frame, across big steps and loops), events that end their own object, pausing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/animator.h"
#include "engine/scene/registry.h"
#include "engine/ui/sprite_renderer.h"
#include "fx_fixture.h"
#include "support/log_capture.h"

namespace hw {
namespace {

using test::FxWorld;

// Receives animation events and writes them to one journal; some end their own object.
class EventProbe : public Component {
 public:
  // One journal serves all probes in the process and outlives them, so a test can read what a
  // destroyed probe wrote. It also carries over between tests and worlds unless it is cleared.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  void Mark(int id) { note(std::to_string(id)); }
  void Vanish() {
    // The note has to come first: it goes through world(), and destroyNow() takes this component
    // down while its own method is still running.
    note("vanish");
    world().destroyNow(&object());
  }
  void VanishLater() {
    note("vanish later");
    // Merely asks for the destruction. The object lasts to the end of the frame, so events due in
    // the same frame can still reach this probe.
    world().destroy(&object());
  }
  void Hide() {
    note("hide");
    object().setActive(false);
  }
  void Halt() {
    note("halt");
    // Needs an Animator on the same object, which animated() provides; the pointer is used without
    // a check.
    object().getComponent<Animator>()->stop();
  }
  void Again() {
    note("again");
    object().getComponent<Animator>()->play();
  }
  static void registerType() {
    static bool done = false;
    // The registry is global and SetUp() runs for each test, so the guard keeps the type from
    // being registered again.
    if (done) return;
    done = true;
    Registry::global()
        .add<EventProbe>("EventProbe")
        .method("Mark", &EventProbe::Mark)
        .method("Vanish", &EventProbe::Vanish)
        .method("VanishLater", &EventProbe::VanishLater)
        .method("Hide", &EventProbe::Hide)
        .method("Halt", &EventProbe::Halt)
        .method("Again", &EventProbe::Again);
  }

 private:
  void note(const std::string& what) {
    // Appends the frame number after an '@', so an event with id 1 on frame 16 is written as
    // "1@16".
    journal().push_back(what + "@" + std::to_string(world().time().frameCount));
  }
};

// Just the event names, without frames.
std::vector<std::string> names() {
  std::vector<std::string> out;
  for (auto& e : EventProbe::journal()) out.push_back(e.substr(0, e.find('@')));
  return out;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventProbe::registerType();
    EventProbe::journal().clear();
  }
};

// Object "A" with an EventProbe and an Animator holding one clip; `clip` is its body.
std::string animated(const std::string& clip, const std::string& animatorKeys = "",
                     const std::string& objectKeys = "") {
  // The text is built by indentation, so the inserted parts must bring their own and end with a
  // newline: 4 spaces for object keys, 8 for Animator keys and 12 for the clip's body.
  return "objects:\n  - name: A\n" + objectKeys +
         "    components:\n      - type: EventProbe\n      - type: Animator\n" + animatorKeys +
         "        clips:\n          - name: Main\n" + clip;
}

struct SampleCase {
  Interpolation mode;
  float time;
  float expected;
};

TEST(AnimationKeys, InterpolationTable) {
  // Two keys at time 1 make a jump: values head for 10 before it and are 20 from that time on.
  // Linear at 2 lies halfway from 20 to 40, giving 30. Smooth eases with 3t² - 2t³, so at 0.25 the
  // fraction is 0.15625 and the value 1.5625. Times outside the keys take the first or last value.
  const std::vector<AnimationKey> keys = {{0, 0}, {1, 10}, {1, 20}, {3, 40}};
  const SampleCase cases[] = {
      {Interpolation::Linear, -1, 0},   {Interpolation::Linear, 0.25f, 2.5f},
      {Interpolation::Linear, 1, 20},   {Interpolation::Linear, 2, 30},
      {Interpolation::Linear, 9, 40},   {Interpolation::Step, 0.99f, 0},
      {Interpolation::Step, 1, 20},     {Interpolation::Step, 2.9f, 20},
      {Interpolation::Step, 3, 40},     {Interpolation::Smooth, 0.25f, 1.5625f},
      {Interpolation::Smooth, 0.5f, 5}, {Interpolation::Smooth, 0.75f, 8.4375f},
      {Interpolation::Smooth, 2, 30},   {Interpolation::Smooth, 3, 40},
  };
  for (const SampleCase& c : cases)
    EXPECT_NEAR(sampleKeys(keys, c.mode, c.time), c.expected, 1e-4f)
        << "mode " << static_cast<int>(c.mode) << " at " << c.time;
  // No keys give 0, and a single key gives its value even before its own time.
  EXPECT_EQ(sampleKeys({}, Interpolation::Linear, 1), 0);
  EXPECT_EQ(sampleKeys({{2, 7}}, Interpolation::Smooth, 0), 7);
}

TEST_F(AnimatorTest, TracksDriveTheObjectAndItsChildren) {
  FxWorld fx;
  fx.load(
      "objects:\n"
      "  - name: A\n"
      "    position: [0, 0, 5]\n"
      "    components:\n"
      "      - type: SpriteRenderer\n"
      "      - type: Animator\n"
      "        clips:\n"
      "          - name: Main\n"
      "            length: 2\n"
      "            tracks:\n"
      "              - {property: position.x, keys: [[0, 0], [2, 200]]}\n"
      "              - {property: scale, interpolation: step, keys: [[0, 1], [1, 3]]}\n"
      "              - {property: alpha, keys: [[0, 1], [2, 0]]}\n"
      "              - {target: Arm/Hand, property: rotation, keys: [[0, 0], [2, 90]]}\n"
      "              - {target: Arm/Hand, property: active, keys: [[0, true], [1.5, false]]}\n"
      "    children:\n"
      "      - name: Arm\n"
      "        children:\n"
      "          - name: Hand\n");
  Object* a = fx.world.find("A");
  Object* hand = fx.world.find("A/Arm/Hand");
  // At 1.2 of 2 seconds the linear tracks are 0.6 of the way: x is 120, alpha 0.4 and the hand's
  // angle 54. The step track passed its key at 1, so the scale is 3 on each axis.
  fx.seconds(1.2f);
  EXPECT_NEAR(a->localPosition().x, 120, 0.5f);
  EXPECT_EQ(a->localPosition().z, 5) << "other coordinates are left alone";
  EXPECT_EQ(a->localScale(), (Vec3{3, 3, 3}));
  EXPECT_NEAR(a->getComponent<SpriteRenderer>()->color().a, 0.4f, 0.01f);
  EXPECT_NEAR(hand->localRotation().z, 54, 0.5f);
  EXPECT_TRUE(hand->activeSelf());
  // The total is now 2.4 seconds, past the hand's switch at 1.5 and the clip's end at 2. The
  // Animator sits on A, so an inactive hand does not stop it.
  fx.seconds(1.2f);
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_EQ(a->localPosition().x, 200) << "a finished clip holds its last pose";
  EXPECT_FALSE(a->getComponent<Animator>()->isPlaying());
}

// Events at 0, 0.26 (twice), 0.51 and the end (1) of a one-second clip.
const char* kEvents =
    "            length: 1\n"
    "            events:\n"
    "              - {time: 0.51, call: Mark, arg: 3}\n"
    "              - {time: 0, call: Mark, arg: 0}\n"
    "              - {time: 0.26, call: Mark, arg: 1}\n"
    "              - {time: 0.26, call: Mark, arg: 2}\n"
    "              - {time: 1, call: Mark, arg: 4}\n";

TEST_F(AnimatorTest, EventsFireOnceEachInTimeOrderFrameByFrame) {
  FxWorld fx;
  fx.load(animated(kEvents));
  // The clip lists its events out of order, so they must be sorted by time, with the two at 0.26
  // kept in the order written. At 60 frames a second 0.26 falls at 15.6 and fires on frame 16, and
  // 0.51 falls at 30.6 and fires on frame 31.
  fx.seconds(2);
  EXPECT_EQ(EventProbe::journal(),
            (std::vector<std::string>{"0@1", "1@16", "2@16", "3@31", "4@60"}))
      << "each on the frame that reaches its time; the end on the last frame";
  EXPECT_FALSE(fx.get<Animator>("A").isPlaying());
}

// One row of the step table: the steps are seconds handed straight to the animator, and the
// expected list holds event names without frames.
struct StepCase {
  const char* what;
  bool loop;
  std::vector<float> steps;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's description; without it,
// a parameter of this type would be shown as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.what;
}

// WithParamInterface adds the parameter to an existing fixture, so the journal is still cleared by
// AnimatorTest's SetUp() before each row.
class AnimatorSteps : public AnimatorTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AnimatorSteps, EveryPassFiresEveryEventOnce) {
  const StepCase& c = GetParam();
  FxWorld fx;
  // The loop key is appended to the clip's body, so its 12 spaces have to match the keys in
  // kEvents.
  fx.load(animated(std::string(kEvents) + (c.loop ? "            loop: true\n" : "")));
  auto& animator = fx.get<Animator>("A");
  // Calls the animator directly with no world frame in between, so one step can be far longer than
  // a frame and the frame number stays put.
  for (float dt : c.steps) animator.step(dt);
  EXPECT_EQ(names(), c.expected) << c.what;
}

// A step includes the time it lands on, and the next one starts after it: 0.26 then 0.1 fires
// events 1 and 2 once. Looping over 2.3 seconds gives two full passes of five events, then 0, 1
// and 2 from the 0.3 left over. The steps 0.6, 0.3 and 0.4 add up to 1.3 and end at the same place
// in the second pass.
const StepCase kSteps[] = {
    {"one step over the whole clip", false, {5}, {"0", "1", "2", "3", "4"}},
    {"a step that lands on an event's time", false, {0.26f, 0.1f}, {"0", "1", "2"}},
    {"a step past the end, then more", false, {0.3f, 2, 2}, {"0", "1", "2", "3", "4"}},
    {"loop: a step of two and a half passes",
     true,
     {2.3f},
     {"0", "1", "2", "3", "4", "0", "1", "2", "3", "4", "0", "1", "2"}},
    {"loop: ending a pass exactly fires the next pass's start",
     true,
     {1, 0.1f},
     {"0", "1", "2", "3", "4", "0"}},
    {"loop: small steps across the wrap",
     true,
     {0.6f, 0.3f, 0.4f},
     {"0", "1", "2", "3", "4", "0", "1", "2"}},
};

INSTANTIATE_TEST_SUITE_P(Table, AnimatorSteps, ::testing::ValuesIn(kSteps));

TEST_F(AnimatorTest, AnEventThatDestroysItsObjectEndsTheStepSafely) {
  for (const char* method : {"Vanish", "VanishLater"}) {
    EventProbe::journal().clear();
    FxWorld fx;
    // The first Mark shares its time with the destroying event, so it shows whether the rest of
    // the same step still runs. The Mark at 0.5 belongs to a later frame and must not fire for
    // either method.
    fx.load(animated(std::string("            length: 1\n            events:\n"
                                 "              - {time: 0.2, call: ") +
                     method +
                     "}\n"
                     "              - {time: 0.2, call: Mark, arg: 1}\n"
                     "              - {time: 0.5, call: Mark, arg: 2}\n"));
    fx.seconds(2);
    EXPECT_EQ(fx.world.find("A"), nullptr) << method;
    if (std::string(method) == "Vanish")
      EXPECT_EQ(names(), (std::vector<std::string>{"vanish"})) << "nothing after destroy-now";
    else
      EXPECT_EQ(names(), (std::vector<std::string>{"vanish later", "1"}))
          << "a destroy at the end of the frame lets that frame's events finish";
  }
}

TEST_F(AnimatorTest, AnEventThatDeactivatesItsObjectPausesTheRest) {
  FxWorld fx;
  fx.load(
      animated("            length: 1\n            events:\n"
               "              - {time: 0.2, call: Hide}\n"
               "              - {time: 0.2, call: Mark, arg: 1}\n"
               "              - {time: 0.5, call: Mark, arg: 2}\n"));
  auto& animator = fx.get<Animator>("A");
  // The step is long enough to reach all three events, but Hide at 0.2 has to cut it short there.
  animator.step(0.9f);
  EXPECT_EQ(names(), (std::vector<std::string>{"hide"}));
  EXPECT_NEAR(animator.time(), 0.2f, 1e-6f) << "paused at the moment it was deactivated";
  fx.seconds(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"hide"})) << "inactive: no steps";
  animator.object().setActive(true);
  // The time is still 0.2 on resuming, with Hide done and the first Mark due at that same time.
  // Comparing times alone would either repeat Hide or lose the Mark, so the animator has to keep
  // its place among the events.
  fx.seconds(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"hide", "1", "2"}))
      << "the rest of the pass fires on resuming, none twice";
}

TEST_F(AnimatorTest, AnEventMayStopOrRestartItsAnimator) {
  FxWorld fx;
  fx.load(
      animated("            length: 1\n            events:\n"
               "              - {time: 0.3, call: Halt}\n"
               "              - {time: 0.3, call: Mark, arg: 1}\n"));
  fx.seconds(2);
  // Stopping drops the Mark due at the same time, unlike deactivating the object, which keeps the
  // remaining events for later.
  EXPECT_EQ(names(), (std::vector<std::string>{"halt"}));
  EXPECT_FALSE(fx.get<Animator>("A").isPlaying());

  EventProbe::journal().clear();
  FxWorld again;
  again.load(
      animated("            length: 1\n            events:\n"
               "              - {time: 0, call: Mark, arg: 0}\n"
               "              - {time: 1, call: Again}\n"));
  // This step reaches the end, where the event calls play() from inside the step. If finishing the
  // pass then marked the animator as stopped, the restart would be lost and the next step would
  // not fire the event at 0.
  again.get<Animator>("A").step(1);
  again.get<Animator>("A").step(0.1f);
  EXPECT_EQ(names(), (std::vector<std::string>{"0", "again", "0"}))
      << "play from the end event starts a new pass, still playing";
  EXPECT_TRUE(again.get<Animator>("A").isPlaying());
}

TEST_F(AnimatorTest, DisabledAnimatorPausesAndResumes) {
  FxWorld fx;
  fx.load(
      animated("            length: 2\n"
               "            tracks:\n"
               "              - {property: position.x, keys: [[0, 0], [2, 100]]}\n"
               "            events:\n"
               "              - {time: 1, call: Mark, arg: 1}\n",
               "        enabled: false\n"));
  auto& animator = fx.get<Animator>("A");
  EXPECT_TRUE(animator.isPlaying()) << "played on awake, held while disabled";
  fx.seconds(3);
  EXPECT_EQ(animator.time(), 0);
  EXPECT_TRUE(names().empty());

  animator.setEnabled(true);
  // Half a second into the two-second track puts x at a quarter of 100, which is 25.
  fx.seconds(0.5f);
  animator.setEnabled(false);
  // Taken after disabling, so the later comparison can be exact: a held animator must not touch
  // the position at all.
  const float x = animator.object().localPosition().x;
  EXPECT_NEAR(x, 25, 0.5f);
  fx.seconds(3);
  EXPECT_EQ(animator.object().localPosition().x, x);
  EXPECT_TRUE(names().empty());
  animator.setEnabled(true);
  // Play resumes from 0.5 and reaches 1.1, just past the event at 1. The three seconds spent
  // disabled do not count.
  fx.seconds(0.6f);
  EXPECT_EQ(names(), (std::vector<std::string>{"1"}));
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsPlayback) {
  FxWorld fx;
  fx.load(
      animated("            length: 1\n            events:\n"
               "              - {time: 0.1, call: Mark, arg: 1}\n"));
  // Set before the first frame, so no game time passes until the scale is put back and the event
  // at 0.1 stays ahead.
  fx.world.setTimeScale(0);
  fx.seconds(2);
  EXPECT_TRUE(names().empty());
  fx.world.setTimeScale(1);
  fx.seconds(0.2f);
  EXPECT_EQ(names(), (std::vector<std::string>{"1"}));
}

TEST_F(AnimatorTest, PlaysClipsByNameAndRestartsOnPlay) {
  test::LogCapture logs(true);
  FxWorld fx;
  fx.load(
      "objects:\n"
      "  - name: A\n"
      "    components:\n"
      "      - type: Animator\n"
      "        playOnAwake: false\n"
      "        clips:\n"
      "          - {name: Idle, loop: true, tracks: [{property: position.y, keys: [[0, 0], [1, "
      "10]]}]}\n"
      "          - {name: Cut, tracks: [{property: position.x, keys: [[0, 0], [1, 100]]}]}\n");
  auto& animator = fx.get<Animator>("A");
  fx.seconds(1);
  EXPECT_FALSE(animator.isPlaying());
  // With playOnAwake off, no clip is chosen until play() is called, so the pointer is null and
  // must be checked before use.
  EXPECT_EQ(animator.currentClip(), nullptr);

  EXPECT_TRUE(animator.play("Cut"));
  fx.seconds(0.5f);
  EXPECT_TRUE(animator.isPlaying("Cut"));
  EXPECT_NEAR(animator.object().localPosition().x, 50, 0.5f);
  animator.play("Cut");
  // One frame after a restart x is about 1.7; had play() let the running clip carry on, it would
  // be near 52.
  fx.frames(1);
  EXPECT_LT(animator.object().localPosition().x, 5) << "playing again starts over";

  animator.play();
  EXPECT_TRUE(animator.isPlaying("Idle")) << "play() is the first clip";
  animator.stop();
  EXPECT_FALSE(animator.isPlaying());

  EXPECT_FALSE(animator.play("Chop"));
  EXPECT_TRUE(logs.hasErrorContaining("Animator on 'A' has no clip 'Chop'"));
}

TEST_F(AnimatorTest, MethodTracksCallAFloatMethodEveryStep) {
  // The animator's own speed is not a method; a component method taking a float is.
  struct Dial : Component {
    // Starts outside the track's range of 0 to 1, so a method that was not called cannot pass for
    // a sampled value.
    float value = -1;
    void Set(float v) { value = v; }
  };
  // Guards the global registry when the test is repeated within one process.
  static bool registered = false;
  if (!registered) {
    registered = true;
    Registry::global().add<Dial>("TestDial").method("Set", &Dial::Set);
  }
  FxWorld fx;
  fx.load(
      "objects:\n"
      "  - name: A\n"
      "    components:\n"
      "      - type: Animator\n"
      "        clips:\n"
      "          - {name: M, length: 1, tracks: [{target: K, property: TestDial.Set, "
      "keys: [[0, 0], [1, 1]]}]}\n"
      "    children:\n"
      "      - name: K\n"
      "        components: [{type: TestDial}]\n");
  // Halfway along a ramp from 0 to 1 the last call should pass about 0.5. The tolerance of 0.02
  // leaves room for one frame, which moves the value by about 0.017.
  fx.seconds(0.5f);
  EXPECT_NEAR(fx.get<Dial>("A/K").value, 0.5f, 0.02f);
}

}  // namespace
}  // namespace hw
