// The house front on a cut-down fixture: six steps played through their popups with their
// counts of pieces, the word rules and which step each one counts for, the popups, and the
// next handlers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/services/rate_prompt.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/house_manager.h"
#include "game/shell/loading_scene.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr const char* kFixture = "house_kitchen";
constexpr int kHouseScene = 2;
constexpr int kLoadingScene = 1;
// The colour a placed target must end at. It is compared for equality, so a test has to let the
// colour tween run out before looking.
const Color kOpaqueWhite{1, 1, 1, 1};

// One row of the walkthrough: pieces[i] is dropped on targets[i], and needs matches the length of
// both lists, because the loop indexes them up to needs.
struct Step {
  const char* popup;  // also the step button's name
  int needs;          // pieces that finish the step
  std::vector<std::string> pieces;
  std::vector<std::string> targets;
};

// A row's index is the step number that press, popup and usable take, so the order must match the
// order in which the level unlocks its buttons. Only the first step's pieces differ in name from
// their targets: Back1 goes on Tile1, while Door goes on Door.
const std::vector<Step> kSteps = {
    {"Back", 4, {"Back1", "Back2", "Back3", "Back4"}, {"Tile1", "Tile2", "Tile3", "Tile4"}},
    {"Front", 1, {"Front"}, {"Front"}},
    {"Door", 1, {"Door"}, {"Door"}},
    {"Roof", 1, {"Roof"}, {"Roof"}},
    {"Room", 2, {"Room1", "Room2"}, {"Room1", "Room2"}},
    {"Window",
     4,
     {"Window1", "Window2", "Window3", "Window4"},
     {"Window1", "Window2", "Window3", "Window4"}},
};

// The lookups go by object name on every call, so a test that renames a piece or target has to
// take its reference first.
class House : public test::RoomFixture {
 public:
  House() : RoomFixture(kFixture, kHouseScene) {}

  HouseManager& manager() { return *world().findComponent<HouseManager>(true); }
  Object& popup(int k) { return *find(std::string("Canvas/PopUps/") + kSteps[k].popup); }
  Object& stepButton(int k) { return *find(std::string("Canvas/Steps/") + kSteps[k].popup); }
  bool usable(int k) { return stepButton(k).getComponent<Button>()->interactable; }
  // Each piece sits in a slot of its own inside its popup: for Back1 the path is Back1Slot/Back1.
  // Taking a piece hides that slot.
  Object& piece(int k, const std::string& name) { return *popup(k).find(name + "Slot/" + name); }
  Object& target(const std::string& name) { return *find("Canvas/House/" + name); }
  Object& next() { return *find("Canvas/Next"); }

  // Returns the whole set, so that one comparison checks both which popup is open and that the
  // other five are closed.
  std::set<int> openPopups() {
    std::set<int> out;
    for (int k = 0; k < 6; ++k)
      if (popup(k).activeSelf()) out.insert(k);
    return out;
  }
  // Reads the interactable flag and not whether the button is active, because a finished step's
  // button stays on screen.
  std::set<int> usableButtons() {
    std::set<int> out;
    for (int k = 0; k < 6; ++k)
      if (usable(k)) out.insert(k);
    return out;
  }
  // Presses step button k as a finger would (its bound call opens popup k).
  void press(int k) { stepButton(k).getComponent<Button>()->click(); }
};

// One house is carried through all six steps, so each pass starts from what the last one left: the
// counter at 0, no popup open and just button k usable.
TEST(HouseFront, EachStepTakesItsCountOfPiecesThenHandsOverToTheNextButton) {
  House house;
  ASSERT_TRUE(house.booted());
  test::LogCapture log(true);
  EXPECT_EQ(house.usableButtons(), std::set<int>{0});
  EXPECT_TRUE(house.stepButton(0).getComponent<ScaleTweenHelper>()->enabled());
  EXPECT_TRUE(house.openPopups().empty());

  for (int k = 0; k < 6; ++k) {
    const Step& step = kSteps[k];
    SCOPED_TRACE(step.popup);
    house.press(k);
    EXPECT_EQ(house.openPopups(), std::set<int>{k});
    for (int i = 0; i < step.needs; ++i) {
      Object& piece = house.piece(k, step.pieces[i]);
      Object& target = house.target(step.targets[i]);
      // This must be checked before the drag, since holding the piece is what shows its target.
      EXPECT_FALSE(target.activeSelf()) << "hidden until its piece is held";
      house.dragOnto(piece, target);
      EXPECT_TRUE(log.has("check : " + step.pieces[i]));
      EXPECT_FALSE(piece.parent()->activeSelf()) << "the piece's slot goes with it";
      EXPECT_TRUE(target.activeSelf());
      EXPECT_FALSE(target.getComponent<BoxCollider2D>()->enabled());
      EXPECT_TRUE(house.playing("Touch"));
      EXPECT_TRUE(house.world().find("Poof")->getComponent<ParticleSystem>()->isPlaying());
      EXPECT_LT(distance(house.world().find("Poof")->position().xy(), target.position().xy()), 60)
          << "the puff goes off where the piece landed";
      house.waitForColourTween();
      EXPECT_EQ(target.getComponent<Image>()->color(), kOpaqueWhite);
      // The last piece is left out because it resets the counter. With four needed, the first
      // three leave 1, 2 and 3, and the fourth leaves the 0 expected below the loop.
      if (i + 1 < step.needs) {
        EXPECT_EQ(house.manager().CompleteCounter, i + 1) << step.pieces[i];
        EXPECT_EQ(house.openPopups(), std::set<int>{k}) << step.pieces[i];
        EXPECT_EQ(house.usableButtons(), std::set<int>{k}) << step.pieces[i];
      }
    }
    EXPECT_EQ(house.manager().CompleteCounter, 0);
    EXPECT_TRUE(house.openPopups().empty());
    EXPECT_TRUE(house.stepButton(k).activeSelf()) << "a finished step's button stays";
    EXPECT_FALSE(house.usable(k));
    // The pulse runs on a TweenRunner on the button itself. The assertion stops the test before a
    // null one is dereferenced.
    TweenRunner* hint = house.stepButton(k).getComponent<TweenRunner>();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->enabled()) << "its pulse stops";
    EXPECT_EQ(house.stepButton(k).localScale(),
              house.stepButton(k).getComponent<ScaleTweenHelper>()->restScale())
        << "back at its resting size, not frozen mid-pulse like the current step";
    // The sixth step has no button after it; what it unlocks is checked after the loop.
    if (k < 5) {
      EXPECT_EQ(house.usableButtons(), std::set<int>{k + 1});
      EXPECT_TRUE(house.stepButton(k + 1).getComponent<ScaleTweenHelper>()->enabled());
      EXPECT_FALSE(house.next().activeSelf());
      house.runtime().frame();  // the next button's helper starts its pulse
    }
  }
  EXPECT_TRUE(house.usableButtons().empty());
  EXPECT_TRUE(house.next().activeSelf());
  EXPECT_TRUE(house.playing("Complete"));
  EXPECT_TRUE(house.world().find("Ribbons")->getComponent<ParticleSystem>()->isPlaying());

  // sceneInd is static and outlives a house, so it is cleared to make sure that the 7 comes from
  // this click.
  LoadingScene::sceneInd = 0;
  house.next().getComponent<Button>()->click();
  EXPECT_EQ(LoadingScene::sceneInd, 7);
  // The click only asks for the loading scene; the frame lets the change happen before the index
  // is read.
  house.runtime().frame();
  EXPECT_EQ(house.world().sceneIndex(), kLoadingScene);
}

// The first tile, renamed, is held over a target, renamed too, which it may or may not name
// as its indicator; the counter may hold earlier pieces. What the six rules make of it.
struct RuleCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* label;
  const char* pieceName;
  // Used for the lookup before the rename, so it must be a name that the fixture has.
  const char* targetUsed;  // a fixture target, by its name
  const char* targetName;  // its name for the case
  bool isIndicator;
  // Stands in for pieces placed earlier: with 3 before, one tile makes the four that finish step
  // 0.
  int counterBefore;
  bool taken;
  int counterAfter;
  // Button 0 is usable from the start and only finishing step 0 turns it off, so rows that finish
  // another step keep 0 and add the following button.
  std::set<int> usableAfter;
  bool completes;
};

// Two-word rows also pin the order of the rules. FrontDoor finishes step 1, which enables button
// 2, then step 2, which disables it and enables 3, hence {0, 3}; the reverse order would leave 2
// usable. RoomWindow adds one for each word, and ends at 2 with neither step finished, so Room has
// to test its count at 1, before Window adds its own.
const RuleCase kRuleCases[] = {
    {"BackOnATile", "Back1", "Tile1", "Tile1", true, 0, true, 1, {0}, false},
    {"WordsAsSubstrings", "OldBackboard", "Tile1", "RoofTiles", true, 0, true, 1, {0}, false},
    {"TheFourthTileFinishesTheWall", "Back1", "Tile1", "Tile1", true, 3, true, 0, {1}, false},
    {"BackNeedsATileNotABack", "Back1", "Tile1", "Back", true, 0, false, 0, {0}, false},
    {"LowerCaseIsAnotherWord", "back1", "Tile1", "Tile1", true, 0, false, 0, {0}, false},
    {"NotItsIndicator", "Back1", "Tile1", "Tile1", false, 0, false, 0, {0}, false},
    // The rule fixes the step: a front finishes step 1 whichever step is current.
    {"FrontFinishesItsOwnStep", "Front", "Tile1", "Front", true, 0, true, 0, {0, 2}, false},
    {"DoorFinishesStepTwo", "Door", "Tile1", "Door", true, 0, true, 0, {0, 3}, false},
    {"RoofFinishesStepThree", "Roof", "Tile1", "Roof", true, 0, true, 0, {0, 4}, false},
    {"OneRoomIsHalfItsStep", "Room1", "Tile1", "Room1", true, 0, true, 1, {0}, false},
    {"TheSecondRoomFinishesIt", "Room2", "Tile1", "Room2", true, 1, true, 0, {0, 5}, false},
    {"OneWindowOfFour", "Window1", "Tile1", "Window1", true, 0, true, 1, {0}, false},
    {"TheFourthWindowEndsTheLevel", "Window4", "Tile1", "Window4", true, 3, true, 0, {0}, true},
    // Both names hold two words: both rules run, each with its own step routine.
    {"FrontDoorRunsTwoRules", "FrontDoor", "Tile1", "FrontDoor", true, 0, true, 0, {0, 3}, false},
    {"RoomWindowShareOneCounter",
     "RoomWindow",
     "Tile1",
     "RoomWindow",
     true,
     0,
     true,
     2,
     {0},
     false},
};

class HouseRules : public testing::TestWithParam<RuleCase> {};

TEST_P(HouseRules, OnlyRulesWhoseWordsBothNamesHoldCountForTheirStep) {
  const RuleCase& c = GetParam();
  House house;
  ASSERT_TRUE(house.booted());
  test::LogCapture log(true);
  // Opens the first popup, without which the piece would be inactive and could not be dragged.
  house.press(0);
  // Both references are taken before the renames below, which change the paths they are found by.
  Object& piece = house.piece(0, "Back1");
  Object& target = house.target(c.targetUsed);
  piece.setName(c.pieceName);
  target.setName(c.targetName);
  // A harmless object for the drag to show in place of the target, for the case where the piece
  // names another indicator.
  Object* elsewhere = house.world().createObject("Elsewhere");
  // The target shows while the piece is held, as its indicator would; when it is not the
  // indicator, it is shown by hand (no other piece hides it).
  piece.getComponent<Drag>()->ind = c.isIndicator ? &target : elsewhere;
  if (!c.isIndicator) target.setActive(true);
  house.manager().CompleteCounter = c.counterBefore;
  Vec3 home = piece.position();

  house.dragOnto(piece, target);
  // Waited for in refused cases too, since the position check below needs the piece to have
  // finished gliding home.
  house.waitForColourTween();

  EXPECT_TRUE(log.has(std::string("check : ") + c.pieceName)) << "logged before any test";
  // Asks about the hierarchy because a taken piece disappears through its slot.
  EXPECT_EQ(piece.activeInHierarchy(), !c.taken);
  EXPECT_EQ(target.getComponent<BoxCollider2D>()->enabled(), !c.taken);
  // Compares two truths, so a refused piece must also leave its target short of opaque white.
  EXPECT_EQ(target.getComponent<Image>()->color() == kOpaqueWhite, c.taken);
  EXPECT_EQ(house.manager().CompleteCounter, c.counterAfter);
  EXPECT_EQ(house.usableButtons(), c.usableAfter);
  EXPECT_EQ(house.next().activeSelf(), c.completes);
  if (!c.taken) {
    EXPECT_EQ(house.openPopups(), std::set<int>{0});
    EXPECT_NEAR(distance(piece.position().xy(), home.xy()), 0, 0.01f) << "back in its slot";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseRules, testing::ValuesIn(kRuleCases),
                         [](const auto& p) { return std::string(p.param.label); });

struct PopupCase {
  const char* label;
  // Earlier entries set the scene for the last: {2, 4} opens 2 first so that its closing can be
  // seen.
  std::vector<int> opened;  // PopupOpen arguments, in order
  std::set<int> openAfter;
  bool reported;  // an index with no popup is logged
};

// Valid indices are 0 to 5. The 9 follows a 1 so that there is an open popup for the bad index to
// close.
const PopupCase kPopupCases[] = {
    {"OpensThatOne", {2}, {2}, false},
    {"AnotherClosesTheFirst", {2, 4}, {4}, false},
    {"TheOpenOneAgainStaysOpen", {3, 3}, {3}, false},
    {"AnIndexWithNoPopupClosesAllAndIsReported", {1, 9}, {}, true},
};

class HousePopups : public testing::TestWithParam<PopupCase> {};

TEST_P(HousePopups, PopupOpenLeavesOnlyItsPopupOpenAndAlwaysClicks) {
  const PopupCase& c = GetParam();
  House house;
  ASSERT_TRUE(house.booted());
  test::LogCapture log(true);
  for (int index : c.opened) {
    // Silenced before each call, so that a click left over from the previous one cannot satisfy
    // the check.
    House::silence();
    // Called directly because only button 0 is usable at the start, and a press could not pass an
    // index without a popup.
    house.manager().PopupOpen(index);
    EXPECT_TRUE(House::playing("Clicked")) << index;
  }
  EXPECT_EQ(house.openPopups(), c.openAfter);
  // Checked both ways: a valid index must not log the error either.
  EXPECT_EQ(log.hasErrorContaining("no popup"), c.reported);
}

INSTANTIATE_TEST_SUITE_P(Cases, HousePopups, testing::ValuesIn(kPopupCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(HouseFront, APlacedPieceTakesEverythingUnderItsParentAlong) {
  House house;
  ASSERT_TRUE(house.booted());
  house.press(0);
  Object& first = house.piece(0, "Back1");
  Object& second = house.piece(0, "Back2");
  // Moves Back2 into Back1's slot, so that the two pieces share the parent that gets hidden.
  second.setParent(first.parent(), /*keepWorldPosition=*/true);
  house.dragOnto(first, house.target("Tile1"));
  EXPECT_FALSE(second.activeInHierarchy()) << "hidden with the slot it shared";
  // Its own flag is untouched, which shows that it vanished through its parent and was not taken
  // itself.
  EXPECT_TRUE(second.activeSelf());
  house.waitForColourTween();
  EXPECT_EQ(house.manager().CompleteCounter, 1) << "only the piece that arrived counts";
}

TEST(HouseFront, NextHandlersStoreTheirSceneAndOpenTheLoadingScreen) {
  for (auto [handler, sceneInd] : {std::pair{"NextScene1", 6}, std::pair{"NextScene2", 7}}) {
    // A new house for each handler, because the first one has left for the loading scene by the
    // end of its pass.
    House house;
    ASSERT_TRUE(house.booted());
    LoadingScene::sceneInd = 0;
    House::silence();
    // Called by name, as a string, so renaming either method breaks this test at run time and not
    // at compile time.
    callMethod(house.manager(), handler, {});
    EXPECT_EQ(LoadingScene::sceneInd, sceneInd) << handler;
    EXPECT_TRUE(House::playing("Clicked")) << handler;
    house.runtime().frame();
    EXPECT_EQ(house.world().sceneIndex(), kLoadingScene) << handler;
  }
}

TEST(HouseFront, ItsStartCountsOneRatePromptEvent) {
  House house;
  ASSERT_TRUE(house.booted());
  EXPECT_EQ(house.world().system<RatePrompt>()->state().getInt(RatePrompt::kEvents), 1);
}

TEST(HouseFront, ShortAuthoredListsAreReportedAndTheirMissingStepsSkipped) {
  House house;
  ASSERT_TRUE(house.booted());
  // Starts after the boot, so the errors found below belong to the second manager.
  test::LogCapture log(true);
  Object* other = house.world().createObject("ShortHouse");
  // A second manager beside the fixture's own. Its lists are filled before the next frame, in
  // which it starts and reports their lengths.
  auto* shortHouse = other->addComponent<HouseManager>();
  shortHouse->next = house.find("Canvas/Next");
  shortHouse->PopUps = {house.find("Canvas/PopUps/Back")};
  shortHouse->Buttons = {house.find("Canvas/Steps/Back"), house.find("Canvas/Steps/Front")};
  house.runtime().frame();
  EXPECT_TRUE(log.hasErrorContaining("PopUps has 1 entries"));
  EXPECT_TRUE(log.hasErrorContaining("Buttons has 2 entries"));
  // A step whose popup and buttons are missing still counts and ends the level.
  shortHouse->CompleteCounter = 3;
  shortHouse->finishStep(5);
  EXPECT_TRUE(house.next().activeSelf());
}

}  // namespace
}  // namespace hw
