// The bedroom and living room on cut-down fixtures: items dragged by the pointer onto their
// targets, the name and indicator rules, the tray advance and completion, the next button.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/rotate_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/bedroom.h"
#include "game/levels/rooms/living_room.h"
#include "game/levels/rooms/room_level.h"
#include "game/shell/loading_scene.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

// Plays tray items by pointer in the "rooms" fixture scenes and reads slots, targets, log and
// static sceneInd afterwards. A Level row holds what differs between the two rooms, RoomLevel
// finds the objects by name, and the parameterised suites run one body per row. A drop is followed
// by waitForColourTween() before the tray is checked, because the item is taken at once but its
// slot advances only when the target's colour tween has ended.
constexpr int kLoadingScene = 1;

// One room as the tests need it. The position of a word is its slot number and the word plus
// "Target" names its target: in the bedroom, "Tv" is words[3], so it belongs to Slot3 and
// TvTarget.
struct Level {
  const char* name;
  int scene;
  std::vector<std::string> words;  // the tray's items, in play order
  // What the next button must leave in LoadingScene::sceneInd, not the scene loaded directly.
  int nextSceneInd;
};

const Level kBedroom{"Bedroom", 2, {"Rug", "Bed", "CupBoard", "Tv", "Chair"}, 8};
const Level kLivingRoom{
    "LivingRoom", 3, {"Rug", "Sofa", "CupBoard", "Fire", "Window", "Clock", "Light"}, 10};

class RoomLevel : public test::RoomFixture {
 public:
  // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor does not
  // allow.
  explicit RoomLevel(const Level& level) : RoomFixture("rooms", level.scene), level_(level) {
    EXPECT_TRUE(booted());
  }

  Object& slot(int k) { return *find("Canvas/Tray/Slot" + std::to_string(k)); }
  // The item has to be the slot's first child. It can still be reached here after its target has
  // taken it, since it is then inactive but not removed.
  Object& item(int k) { return *slot(k).child(0); }
  Object& target(const std::string& word) { return *find("Canvas/Targets/" + word + "Target"); }
  Object& next() { return *find("Canvas/Next"); }
  // Returns a reference to the counter of whichever manager the scene holds. The scene must have
  // one of the two: with no bedroom manager, a living room manager is expected to be there.
  int& counter() {
    if (auto* m = world().findComponent<BedroomManager>(true)) return m->CompleteCounter;
    return world().findComponent<LivingManager>(true)->CompleteCounter;
  }
  ParticleSystem& effect(const char* name) { return *find(name)->getComponent<ParticleSystem>(); }

  // Shows `target` while the item is held, as if it were that item's indicator; the item
  // whose indicator it is no longer hides it.
  void forceShown(Object& target) {
    for (Drag* d : world().findComponents<Drag>(true))
      if (d->ind.get() == &target) d->ind = nullptr;
  }

  // Slot k is the current one: visible, its button usable, its item's collider on.
  bool isCurrent(int k) {
    return slot(k).activeSelf() && slot(k).getComponent<Button>()->interactable &&
           item(k).getComponent<Collider>()->enabled();
  }
  // Bounded by the room's words, so it looks at slots 0 to 4 in the bedroom and 0 to 6 in the
  // living room. The result compares directly with NameCase::hiddenAfter.
  std::set<int> hiddenSlots() {
    std::set<int> out;
    for (int k = 0; k < static_cast<int>(level_.words.size()); ++k)
      if (!slot(k).activeSelf()) out.insert(k);
    return out;
  }

 private:
  // A reference, so the Level must outlive the room. The tests pass the constants above or the
  // running test's own parameter.
  const Level& level_;
};

class RoomLevelPlay : public testing::TestWithParam<Level> {};

TEST_P(RoomLevelPlay, EveryItemOnItsTargetAdvancesTheTrayUntilTheNextButton) {
  const Level& level = GetParam();
  RoomLevel room(level);
  // Must exist before the first drag, because the "check" line is written at the moment of
  // contact.
  test::LogCapture log(true);
  int last = static_cast<int>(level.words.size()) - 1;
  EXPECT_TRUE(room.isCurrent(0));
  for (int k = 1; k <= last; ++k) EXPECT_FALSE(room.isCurrent(k)) << "slot " << k;

  for (int k = 0; k <= last; ++k) {
    const std::string& word = level.words[k];
    Object& target = room.target(word);
    EXPECT_FALSE(target.activeSelf()) << word << ": hidden until its item is held";
    // The checks up to the wait describe the moment after the drop: item gone, target shown with
    // its collider off, tray not yet moved. Waiting for the tween earlier would hide this
    // in-between state.
    room.dragOnto(room.item(k), target);
    EXPECT_TRUE(log.has("check : " + word)) << word;
    EXPECT_FALSE(room.item(k).activeSelf()) << word << ": taken by its target";
    EXPECT_TRUE(target.activeSelf()) << word << ": the placed target stays shown";
    EXPECT_FALSE(target.getComponent<BoxCollider2D>()->enabled()) << word;
    EXPECT_TRUE(room.playing("Touch")) << word;
    EXPECT_TRUE(room.isCurrent(k)) << word << ": the tray waits for the colour tween";

    room.waitForColourTween();
    EXPECT_EQ(target.getComponent<Image>()->color(), (Color{1, 1, 1, 1})) << word;
    // Back at 0 after each item, so no count is carried into the next step.
    EXPECT_EQ(room.counter(), 0) << word;
    EXPECT_FALSE(room.slot(k).activeSelf()) << word;
    EXPECT_FALSE(room.slot(k).getComponent<Button>()->interactable) << word;
    // The last item has no slot after it; the next button, checked below the loop, takes that
    // place.
    if (k < last) {
      EXPECT_TRUE(room.isCurrent(k + 1)) << word;
      EXPECT_TRUE(room.slot(k + 1).getComponent<RotateTweenHelper>()->enabled()) << word;
      EXPECT_FALSE(room.next().activeSelf()) << word;
    }
  }
  EXPECT_TRUE(room.next().activeSelf());
  EXPECT_TRUE(room.playing("Complete"));
  EXPECT_TRUE(room.effect("Ribbons").isPlaying());

  // Neither room expects 0 (they store 8 and 10), so the check below passes only if the click has
  // written the value.
  LoadingScene::sceneInd = 0;
  room.next().getComponent<Button>()->click();
  EXPECT_EQ(LoadingScene::sceneInd, level.nextSceneInd);
  EXPECT_TRUE(room.playing("Clicked"));
  // The stored scene must survive a second press, and the frame that follows still leads to the
  // loading screen.
  room.next().getComponent<Button>()->click();  // a second press before the load
  EXPECT_EQ(LoadingScene::sceneInd, level.nextSceneInd);
  room.runtime().frame();
  EXPECT_EQ(room.world().sceneIndex(), kLoadingScene);
}

// The last argument names each run after its room. Such names must be unique and hold only
// letters, digits or underscores, which also binds the labels of the name cases.
INSTANTIATE_TEST_SUITE_P(Levels, RoomLevelPlay, testing::Values(kBedroom, kLivingRoom),
                         [](const auto& p) { return std::string(p.param.name); });

// One item of slot 0, renamed, brought onto a target, renamed too, which it may or may not
// name as its indicator. What the rules do with it: which slots end hidden, whether the
// level completes.
struct NameCase {
  const char* label;
  const Level* level;
  const char* itemName;
  const char* targetWord;  // the fixture target used (by its word)
  const char* targetName;  // its name for the case
  // Whether the item's Drag points at the target. If not, matching names are not enough.
  bool isIndicator;
  // The slots of the rules that ran. Empty means that the drop was ignored, and the test derives
  // its other expectations from that.
  std::set<int> hiddenAfter;
  bool completes;
};

// A rule runs when both names contain its word, compared with case: "OldRugs" on "TheRugSpot"
// counts as "Rug", "rug" does not. The word, not the slot the item came from, picks the step: "Tv"
// dragged out of slot 0 hides slot 3, and "BedRug" holds two words and hides slots 0 and 1. The
// last word completes the level even with the earlier slots still shown.
const NameCase kNameCases[] = {
    {"BedroomRug", &kBedroom, "Rug", "Rug", "RugTarget", true, {0}, false},
    {"WordAsSubstring", &kBedroom, "OldRugs", "Rug", "TheRugSpot", true, {0}, false},
    {"TargetLacksTheWord", &kBedroom, "Rug", "Rug", "Carpet", true, {}, false},
    {"LowerCaseIsAnotherWord", &kBedroom, "rug", "Rug", "rugTarget", true, {}, false},
    {"TargetOfAnotherWord", &kBedroom, "Rug", "Bed", "BedTarget", true, {}, false},
    {"NotItsIndicator", &kBedroom, "Rug", "Bed", "RugTarget", false, {}, false},
    {"TwoWordsRunTwoRules", &kBedroom, "BedRug", "Rug", "BedRugTarget", true, {0, 1}, false},
    {"TheRuleFixesTheStep", &kBedroom, "Tv", "Rug", "TvTarget", true, {3}, false},
    {"LastRuleCompletes", &kBedroom, "Chair", "Rug", "ChairTarget", true, {4}, true},
    {"LivingRug", &kLivingRoom, "Rug", "Rug", "RugTarget", true, {0}, false},
    {"FireInALongerName", &kLivingRoom, "Fireplace", "Rug", "FireplaceTarget", true, {3}, false},
    {"LivingNotItsIndicator", &kLivingRoom, "Window", "Window", "WindowTarget", false, {}, false},
    {"LivingLastRuleCompletes", &kLivingRoom, "Light", "Rug", "LightTarget", true, {6}, true},
    {"BedIsNoLivingWord", &kLivingRoom, "Bed", "Rug", "BedTarget", true, {}, false},
};

class RoomNameRules : public testing::TestWithParam<NameCase> {};

TEST_P(RoomNameRules, OnlyTheRulesWhoseWordsBothNamesHoldRun) {
  const NameCase& c = GetParam();
  RoomLevel room(*c.level);
  test::LogCapture log(true);
  Object& item = room.item(0);
  Object& target = room.target(c.targetWord);
  room.forceShown(target);
  item.setName(c.itemName);
  target.setName(c.targetName);
  // A real object that is not the target, so the cases without an indicator test a different
  // pointer and not a null one.
  Object* elsewhere = room.world().createObject("Elsewhere");
  // Set after forceShown(), which clears the indicator of any Drag pointing at this target,
  // including this item's own when the target is the rug's.
  item.getComponent<Drag>()->ind = c.isIndicator ? &target : elsewhere;

  // The target starts hidden, so the callback shows it during the drag; otherwise the cases where
  // it is not the indicator would make no contact.
  room.dragTo(item, target.position().xy(), [&] { target.setActive(true); });
  room.waitForColourTween();

  // Expected for ignored items too: it proves that contact took place and that the names or the
  // indicator turned the item away.
  EXPECT_TRUE(log.has(std::string("check : ") + c.itemName)) << "logged before any test";
  bool accepted = !c.hiddenAfter.empty();
  EXPECT_EQ(item.activeSelf(), !accepted);
  EXPECT_EQ(target.getComponent<BoxCollider2D>()->enabled(), !accepted);
  // The tween ends on opaque white, so an ignored target must still have another colour.
  EXPECT_EQ(target.getComponent<Image>()->color() == (Color{1, 1, 1, 1}), accepted);
  EXPECT_EQ(room.hiddenSlots(), c.hiddenAfter);
  EXPECT_EQ(room.next().activeSelf(), c.completes);
  EXPECT_EQ(room.counter(), 0);
  if (!accepted) {
    EXPECT_TRUE(room.isCurrent(0)) << "an ignored item stays usable";
    EXPECT_NEAR(distance(item.position().xy(), room.slot(0).position().xy()), 0, 0.01f)
        << "and is back in its slot";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomNameRules, testing::ValuesIn(kNameCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(RoomLevelTest, APlacedTargetTakesNoSecondItem) {
  RoomLevel room(kBedroom);
  test::LogCapture log(true);
  room.dragOnto(room.item(0), room.target("Rug"));
  room.waitForColourTween();
  // The first drop logged "check : Rug" as well; without clearing, the check below would find that
  // old line.
  log.lines.clear();
  // The bed item, made to look like another rug for the rug's target, is dropped there.
  Object& bed = room.item(1);
  // With a matching name and, below, a matching indicator, the target's disabled collider is the
  // one thing left to stop the drop.
  bed.setName("Rug");
  Vec3 home = bed.position();
  bed.getComponent<Drag>()->ind = &room.target("Rug");
  room.dragOnto(bed, room.target("Rug"));
  EXPECT_FALSE(log.has("check : Rug")) << "its box collider is off: no contact at all";
  EXPECT_TRUE(bed.activeSelf());
  EXPECT_NEAR(distance(bed.position().xy(), home.xy()), 0, 0.01f) << "back in its slot";
  EXPECT_TRUE(room.isCurrent(1));
}

TEST(RoomLevelTest, ALaterSlotsItemCannotBePickedUp) {
  RoomLevel room(kBedroom);
  test::LogCapture log(true);
  // The bed goes to its own target, so the name and indicator rules would accept it; only its turn
  // has not come.
  room.dragOnto(room.item(1), room.target("Bed"));
  room.waitForColourTween();
  EXPECT_FALSE(room.item(1).getComponent<Drag>()->isColide);
  EXPECT_TRUE(log.lines.empty()) << "nothing reached a target";
  EXPECT_TRUE(room.isCurrent(0));
}

TEST(RoomLevelTest, EachManagerStartCountsOneRatePromptEvent) {
  for (const Level* level : {&kBedroom, &kLivingRoom}) {
    RoomLevel room(*level);
    // The room is built anew in each pass. A count carried over from the bedroom would read 2 for
    // the living room.
    EXPECT_EQ(room.world().system<RatePrompt>()->state().getInt(RatePrompt::kEvents), 1)
        << level->name;
  }
}

TEST(RoomStepCounterTest, ReachingTheThresholdResetsToZero) {
  struct Case {
    int before, threshold;
    bool done;
    int after;
  };
  // The step is added first and then compared for equality: 3 of 4 becomes 4, reports done and
  // returns to 0. A counter already at the threshold goes past it, so 4 of 4 becomes 5, is not
  // done and is not reset.
  for (Case c : {Case{0, 1, true, 0}, Case{0, 4, false, 1}, Case{2, 4, false, 3},
                 Case{3, 4, true, 0}, Case{4, 4, false, 5}}) {
    int counter = c.before;
    EXPECT_EQ(room::countStep(counter, c.threshold), c.done) << c.before << "/" << c.threshold;
    EXPECT_EQ(counter, c.after) << c.before << "/" << c.threshold;
  }
}

}  // namespace
}  // namespace hw
