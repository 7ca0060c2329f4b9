// Animation clips authored in scene files: every part read, and bad clip data reported with
// file, line, object and field (nothing is built then).
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/animator.h"
#include "engine/scene/registry.h"
#include "fx_fixture.h"

namespace hw {
namespace {

using test::FxWorld;

// A receiver of the events below.
struct Saw : Component {
  // Both bodies stay empty because loading only looks at names and parameter types. Start takes
  // nothing and Speed takes int, so an argument for Start, or a float track on Speed, can be
  // refused.
  void Start() {}
  void Speed(int) {}
};

// Call this before loading any text that names TestSaw. The registry is global and several tests
// in the process call this, so the static flag lets only the first call register the type.
void registerSaw() {
  static bool done = false;
  if (done) return;
  done = true;
  // The strings, not the C++ names, are what scene text refers to. Changing one means changing the
  // YAML here and the expected messages that quote it.
  Registry::global().add<Saw>("TestSaw").method("Start", &Saw::Start).method("Speed", &Saw::Speed);
}

// Line 7 is the clip's first line; each case's clip body starts on line 8.
std::string tree(const std::string& clipBody) {
  return "objects:\n"                       // 1
         "  - name: Tree\n"                 // 2
         "    children: [{name: Trunk}]\n"  // 3
         "    components:\n"                // 4
         "      - type: TestSaw\n"          // 5
         "      - type: Animator\n"         // 6
         "        clips:\n"                 // 7
         "          - name: Cut\n" +        // 8
         clipBody;
}

// Cut spells out nearly every key, while Idle leaves out length and loop to show their defaults.
// Cut's last rotation key and its second event both sit at 2.5, exactly its length, so the end of
// a clip counts as inside it.
TEST(ClipLoad, ReadsEveryPart) {
  registerSaw();
  FxWorld fx;
  // load turns each error into a test failure but does not stop the test; the lookup after it then
  // throws because no object was built.
  fx.load(
      tree("            length: 2.5\n"
           "            loop: true\n"
           "            tracks:\n"
           "              - target: Trunk\n"
           "                property: rotation\n"
           "                interpolation: smooth\n"
           "                keys: [[0, 0], [1, -20], [2.5, 0]]\n"
           "              - {property: active, keys: [[0, true], [2, false]]}\n"
           "            events:\n"
           "              - {time: 0.5, call: Start}\n"
           "              - {time: 2.5, call: Speed, arg: 3}\n"
           "          - name: Idle\n"
           "            tracks: [{property: scale.y, keys: [[0, 1], [0.75, 1.2]]}]\n"));
  auto& animator = fx.get<Animator>("Tree");
  // The size checks use ASSERT because the lines after them index into the list.
  ASSERT_EQ(animator.clips.size(), 2u);
  const AnimationClip& cut = animator.clips[0];
  EXPECT_EQ(cut.name, "Cut");
  // 2.5 and 0.75 have exact binary forms, so plain equality works on these floats.
  EXPECT_EQ(cut.length, 2.5f);
  EXPECT_TRUE(cut.loop);
  ASSERT_EQ(cut.tracks.size(), 2u);
  EXPECT_EQ(cut.tracks[0].target, "Trunk");
  EXPECT_EQ(cut.tracks[0].property, "rotation");
  EXPECT_EQ(cut.tracks[0].interpolation, Interpolation::Smooth);
  ASSERT_EQ(cut.tracks[0].keys.size(), 3u);
  EXPECT_EQ(cut.tracks[0].keys[1].time, 1);
  EXPECT_EQ(cut.tracks[0].keys[1].value, -20);
  EXPECT_EQ(cut.tracks[1].keys[0].value, 1) << "true reads as 1";
  EXPECT_EQ(cut.tracks[1].keys[1].value, 0);
  ASSERT_EQ(cut.events.size(), 2u);
  EXPECT_EQ(cut.events[0].method, "Start");
  EXPECT_EQ(cut.events[1].arg, CallArg(3));
  EXPECT_EQ(animator.clips[1].length, 0.75f) << "without a length, the last key's time";
  EXPECT_FALSE(animator.clips[1].loop);
}

// One row is one scene with a single mistake in its clip, or in a clip added after it.
struct BadClip {
  const char* what;
  const char* body;      // the clip's lines after its name
  // Includes file and line, so adding a line to body above the mistake changes this too.
  const char* expected;  // the first error's whole text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadClip's namespace.
// Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const BadClip& c, std::ostream* os) {
  *os << c.what;
}

// Stops before the index because the duplicate-name case reports clips[1], the others clips[0].
const char* kWhere = "Tree/Animator.clips[";

const BadClip kBad[] = {
    {"misspelt property",
     "            tracks:\n              - {property: rotaton, keys: [[0, 1]]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: unknown property 'rotaton' (active, alpha, "
     "fillAmount, position.x, position.y, position.z, rotation, scale, scale.x, scale.y, or "
     "Component.Method taking a float)"},
    {"method track of the wrong argument",
     "            tracks:\n              - {property: TestSaw.Speed, keys: [[0, 1]]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: 'TestSaw.Speed' takes int, a track needs a "
     "method taking a float"},
    {"keys out of order",
     "            tracks:\n              - {property: scale, keys: [[1, 1], [0.5, 2]]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: keys must be in time order"},
    {"key past the length",
     "            length: 1\n            tracks:\n"
     "              - {property: scale, keys: [[0, 1], [1.5, 2]]}\n",
     "t.yaml:11: Tree/Animator.clips[0].tracks[0]: time 1.500000 is outside the clip (0 to "
     "1.000000)"},
    {"key that is not a pair",
     "            tracks:\n              - {property: scale, keys: [3]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: a key is [time, value]"},
    {"bad interpolation",
     "            tracks:\n"
     "              - {property: scale, interpolation: bouncy, keys: [[0, 1]]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: unknown value 'bouncy' (one of linear, step, "
     "smooth)"},
    {"missing target child",
     "            tracks:\n              - {target: Branch, property: scale, keys: [[0, 1], [1, "
     "2]]}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: no child 'Branch' of 'Tree' to animate"},
    {"unknown track key",
     "            tracks:\n              - {property: scale, keys: [[0, 1]], ease: in}\n",
     "t.yaml:10: Tree/Animator.clips[0].tracks[0]: unknown key 'ease' of a track (target, "
     "property, interpolation, keys)"},
    {"event nobody answers",
     "            length: 1\n            events: [{time: 0.5, call: AnimationComplete}]\n",
     "t.yaml:10: Tree/Animator.clips[0].events[0]: no component of 'Tree' has a method "
     "'AnimationComplete' to call"},
    {"event with the wrong argument",
     "            length: 1\n            events: [{time: 0.5, call: Start, arg: 2}]\n",
     "t.yaml:10: Tree/Animator.clips[0].events[0]: event 'Start' takes no argument, not int"},
    {"event past the length",
     "            length: 1\n            events: [{time: 2, call: Start}]\n",
     "t.yaml:10: Tree/Animator.clips[0].events[0]: time 2.000000 is outside the clip (0 to "
     "1.000000)"},
    {"event naming a component",
     "            length: 1\n            events: [{time: 0, call: TestSaw.Start}]\n",
     "t.yaml:10: Tree/Animator.clips[0].events[0]: an event calls a method by its name alone "
     "(every component of the object that has it is called), not 'TestSaw.Start'"},
    {"no length and nothing timed", "            loop: true\n",
     "t.yaml:8: Tree/Animator.clips[0]: clip 'Cut' needs a length (length: SECONDS)"},
    {"zero length", "            length: 0\n",
     "t.yaml:9: Tree/Animator.clips[0]: a clip's length is more than 0 seconds"},
    {"unknown clip key", "            length: 1\n            speed: 2\n",
     "t.yaml:10: Tree/Animator.clips[0]: unknown key 'speed' of a clip (name, length, loop, "
     "tracks, events)"},
    {"two clips of one name", "            length: 1\n          - {name: Cut, length: 1}\n",
     "t.yaml:10: Tree/Animator.clips[1]: a second clip named 'Cut'"},
};

class ClipErrors : public ::testing::TestWithParam<BadClip> {};

// Uses tryLoad, not load, because here the errors are the wanted result. Only the first one is
// compared, so a row may cause further errors without failing.
TEST_P(ClipErrors, NameFileLineObjectAndField) {
  registerSaw();
  const BadClip& c = GetParam();
  FxWorld fx;
  auto errors = fx.tryLoad(tree(c.body));
  ASSERT_FALSE(errors.empty()) << c.what;
  EXPECT_EQ(errors[0].text(), c.expected) << c.what;
  EXPECT_NE(errors[0].where.find(kWhere), std::string::npos);
  // tryLoad discards the whole batch on any error, so even Tree and Trunk, which are valid
  // themselves, must not remain.
  EXPECT_EQ(fx.world.objectCount(), 0u) << "nothing is built from a scene with errors";
}

// Cases are named by their index in the table, so inserting a row in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, ClipErrors, ::testing::ValuesIn(kBad));

}  // namespace
}  // namespace hw
