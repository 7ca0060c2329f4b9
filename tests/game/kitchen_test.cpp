// The kitchen on a cut-down fixture: ten things over two sliding pages, the count that unlocks
// the next-page arrow and ends the level, the page slides and their arrows, which things a
// target takes, and the next handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/interaction/drag.h"
#include "game/interaction/kitchen_drag.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "game/shell/loading_scene.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

constexpr const char* kFixture = "house_kitchen";
constexpr int kKitchenScene = 3;
constexpr int kLoadingScene = 1;
// The tests run 0.1 s longer than this to find a slide settled, or half of it to catch the pages
// on the way.
constexpr float kSlideSeconds = 0.5f;
const Color kOpaqueWhite{1, 1, 1, 1};

// The names are path pieces: thing() turns Fridge into FridgeSlot/Fridge, target() into
// FridgeTarget. Loops index both lists from 0 to 4, so each needs five names.
const std::vector<std::string> kPage1 = {"Fridge", "Sink", "Stove", "Shelf", "Kettle"};
const std::vector<std::string> kPage2 = {"Microwave", "Table", "Chair", "Pot", "Plant"};

// Built as a local object in each test, so one test can boot several kitchens in turn. Check
// booted() first: the lookups dereference what they find without a null test.
class Kitchen : public test::RoomFixture {
 public:
  Kitchen() : RoomFixture(kFixture, kKitchenScene) {}

  KitchenManager& manager() { return *world().findComponent<KitchenManager>(true); }
  Object& page(int p) { return *find("Canvas/Pages/Page" + std::to_string(p)); }
  Object& thing(int p, const std::string& name) { return *page(p).find(name + "Slot/" + name); }
  Object& target(int p, const std::string& name) { return *page(p).find(name + "Target"); }
  Button& nextArrow() { return *find("Canvas/Bar/NextPage")->getComponent<Button>(); }
  Button& previousArrow() { return *find("Canvas/Bar/PreviousPage")->getComponent<Button>(); }
  Object& next() { return *find("Canvas/Next"); }
  bool usable(Object& thing) { return thing.getComponent<Collider>()->enabled(); }
  float pageX(int p) { return page(p).localPosition().x; }

  // The step is counted by the time the colour tween is over, so the wait must come before the
  // count is read.
  void place(int p, const std::string& name) {
    dragOnto(thing(p, name), target(p, name));
    waitForColourTween();
  }
  // Goes straight to the manager, so it works while the arrows are locked, and returns with the
  // slide settled.
  void slide(bool forward) {
    manager().Movenext(forward);
    runtime().runSeconds(kSlideSeconds + 0.1);
  }
};

TEST(Kitchen, FiveThingsUnlockTheSecondPageAndTenEndTheLevel) {
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  test::LogCapture log(true);
  for (const std::string& name : kPage1) {
    EXPECT_TRUE(kitchen.usable(kitchen.thing(1, name))) << name << ": its targets' start";
    EXPECT_FALSE(kitchen.target(1, name).activeSelf()) << name << ": hidden until held";
  }
  for (const std::string& name : kPage2) EXPECT_FALSE(kitchen.usable(kitchen.thing(2, name)));
  EXPECT_FALSE(kitchen.nextArrow().interactable);
  EXPECT_FALSE(kitchen.previousArrow().interactable);

  // Each round looks twice: at slot, target collider, sound and fireworks straight after the drop,
  // then at colour and count once the tween is over.
  for (int i = 0; i < 5; ++i) {
    const std::string& name = kPage1[i];
    Object& thing = kitchen.thing(1, name);
    Object& target = kitchen.target(1, name);
    kitchen.dragOnto(thing, target);
    EXPECT_TRUE(log.has("check : " + name));
    EXPECT_FALSE(thing.parent()->activeSelf()) << name << ": its slot goes with it";
    EXPECT_FALSE(target.getComponent<BoxCollider2D>()->enabled()) << name;
    EXPECT_TRUE(kitchen.playing("Touch")) << name;
    EXPECT_TRUE(kitchen.find("FireWorks")->getComponent<ParticleSystem>()->isPlaying()) << name;
    kitchen.waitForColourTween();
    EXPECT_EQ(target.getComponent<Image>()->color(), kOpaqueWhite) << name;
    EXPECT_TRUE(target.activeSelf()) << name << ": a placed target stays shown";
    EXPECT_EQ(kitchen.manager().CompleteCounter, i + 1);
    // True in the last round alone: i = 4 is the fifth placement.
    EXPECT_EQ(kitchen.nextArrow().interactable, i + 1 == 5) << name;
  }

  kitchen.slide(true);
  // A zero-based page index, so 1 is the second page. CompleteCounter is separate and carries its
  // five over the slide.
  EXPECT_EQ(kitchen.manager().counter, 1);
  for (const std::string& name : kPage2) EXPECT_TRUE(kitchen.usable(kitchen.thing(2, name)));
  for (int i = 0; i < 5; ++i) {
    // Read before the placement, so the last round shows that nine placed things are not enough.
    EXPECT_FALSE(kitchen.next().activeSelf()) << kPage2[i];
    kitchen.place(2, kPage2[i]);
  }
  // The tenth placement sets the count back to 0, so it cannot tell a finished level from a fresh
  // one; the checks below do.
  EXPECT_EQ(kitchen.manager().CompleteCounter, 0);
  EXPECT_TRUE(kitchen.next().activeSelf());
  EXPECT_TRUE(kitchen.playing("Complete"));
  EXPECT_TRUE(kitchen.find("Ribbons")->getComponent<ParticleSystem>()->isPlaying());
  EXPECT_FALSE(kitchen.find("Canvas/Bar")->activeSelf());
  // The arrows vanish by their images; their objects stay active under the hidden bar.
  for (Button* arrow : {&kitchen.nextArrow(), &kitchen.previousArrow()}) {
    EXPECT_TRUE(arrow->object().activeSelf());
    EXPECT_FALSE(arrow->object().getComponent<Image>()->enabled());
  }

  // sceneInd is static and outlives the kitchen. Once cleared, the 9 below must come from this
  // click and not from an earlier test.
  LoadingScene::sceneInd = 0;
  kitchen.next().getComponent<Button>()->click();
  EXPECT_EQ(LoadingScene::sceneInd, 9);
  kitchen.runtime().frame();
  EXPECT_EQ(kitchen.world().sceneIndex(), kLoadingScene);
}

// Slides from the first page; each case ends when its moves have settled.
struct SlideCase {
  const char* label;
  std::vector<bool> moves;  // Movenext arguments, in order
  int counter;
  // The page in view rests at 0, the second waits at -1800 and a passed first page lies at 1800,
  // so going forward adds 1800 to both.
  float page1X, page2X;
  // After a slide these follow the page, not the count: in BackBringsTheFirstPageAgain nothing has
  // been placed, yet the next arrow ends up usable.
  bool nextUsable, previousUsable;
  bool secondPageUsable;  // the colliders of Img1
  bool clicked;           // the last move played "Clicked"
};

// In ForwardOnTheLastPageDoesNothing the first move takes the counter from 0 to 1 and plays the
// sound; the second finds no further page, so counter and positions stay and nothing plays.
const SlideCase kSlideCases[] = {
    {"BackOnTheFirstPageDoesNothing", {false}, 0, 0, -1800, false, false, false, false},
    {"ForwardBringsTheSecondPage", {true}, 1, 1800, 0, false, true, true, true},
    {"ForwardOnTheLastPageDoesNothing", {true, true}, 1, 1800, 0, false, true, true, false},
    {"BackBringsTheFirstPageAgain", {true, false}, 0, 0, -1800, true, false, false, true},
    {"AndForwardOnceMore", {true, false, true}, 1, 1800, 0, false, true, true, true},
};

class KitchenSlides : public testing::TestWithParam<SlideCase> {};

TEST_P(KitchenSlides, PagesSlideOneWidthAndTheArrowsFollowThePage) {
  const SlideCase& c = GetParam();
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  bool clicked = false;
  for (bool move : c.moves) {
    // A sound left from the previous move would otherwise pass for this one's. It is read right
    // after Movenext, before the run, so its length does not matter.
    Kitchen::silence();
    kitchen.manager().Movenext(move);
    clicked = Kitchen::playing("Clicked");
    kitchen.runtime().runSeconds(kSlideSeconds + 0.1);
  }
  EXPECT_EQ(kitchen.manager().counter, c.counter);
  EXPECT_FLOAT_EQ(kitchen.pageX(1), c.page1X);
  EXPECT_FLOAT_EQ(kitchen.pageX(2), c.page2X);
  EXPECT_EQ(kitchen.nextArrow().interactable, c.nextUsable);
  EXPECT_EQ(kitchen.previousArrow().interactable, c.previousUsable);
  for (const std::string& name : kPage2)
    EXPECT_EQ(kitchen.usable(kitchen.thing(2, name)), c.secondPageUsable) << name;
  EXPECT_EQ(clicked, c.clicked);
}

// The labels become part of the test names, so GoogleTest needs them unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KitchenSlides, testing::ValuesIn(kSlideCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Kitchen, DuringASlideTheCounterHasMovedAndNeitherArrowAnswers) {
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  // Brings the count to 5 without drags, so the arrow unlocks while the things remain in their
  // slots.
  for (int i = 0; i < 5; ++i) kitchen.manager().finishStep();  // five placements' routines
  ASSERT_TRUE(kitchen.nextArrow().interactable);
  kitchen.nextArrow().click();
  EXPECT_EQ(kitchen.manager().counter, 1) << "at once, before the pages move";
  // A quarter of a second in, the counter has already changed, while the arrows and the second
  // page's colliders still wait for the end.
  kitchen.runtime().runSeconds(kSlideSeconds / 2);
  EXPECT_FALSE(kitchen.nextArrow().interactable);
  EXPECT_FALSE(kitchen.previousArrow().interactable);
  EXPECT_GT(kitchen.pageX(1), 0);
  EXPECT_LT(kitchen.pageX(1), 1800);
  EXPECT_FALSE(kitchen.usable(kitchen.thing(2, "Table"))) << "not until the page is in";
  kitchen.previousArrow().click();
  kitchen.runtime().runSeconds(kSlideSeconds);
  EXPECT_EQ(kitchen.manager().counter, 1) << "the press during the slide did nothing";
  EXPECT_FLOAT_EQ(kitchen.pageX(2), 0);
}

// An arrow pressed within half a second of a wrong drop used to slide the page away under
// the gliding piece, which went on to its old world point, off screen, for good.
TEST(Kitchen, AnArrowWaitsWhileAPieceIsHeldOrGlidingHomeAndThePieceStaysOnItsPage) {
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  // The arrow must be unlocked, or the counter would stay at 0 below simply because the clicks
  // were ignored.
  for (int i = 0; i < 5; ++i) kitchen.manager().finishStep();
  Object& fridge = kitchen.thing(1, "Fridge");
  fridge.getComponent<KitchenDrag>()->isTranslate = true;
  // home is relative to the parent, so a sliding page leaves it alone. start is a world point and
  // can be compared again only when the page is back.
  const Vec3 home = fridge.localPosition();
  const Vec2 start = fridge.position().xy();
  InputSystem& input = *kitchen.world().system<InputSystem>();
  auto pixel = [&](Vec2 p) {
    return mainView(kitchen.world()).worldToScreen({p.x, p.y, 0}, input.screenSize());
  };
  // A frame follows the press, the move and the release, so the clicks meet a piece that is first
  // really held and then really gliding.
  input.pointerDown(pixel(fridge.position().xy()));
  kitchen.runtime().frame();
  input.pointerMove(pixel({0, 300}));
  kitchen.runtime().frame();
  kitchen.nextArrow().click();
  EXPECT_EQ(kitchen.manager().counter, 0) << "held: the page waits";
  input.pointerUp(pixel({0, 300}));
  kitchen.runtime().frame();
  kitchen.nextArrow().click();
  kitchen.runtime().runSeconds(0.3);
  EXPECT_EQ(kitchen.manager().counter, 0) << "gliding home: the page still waits";
  // Covers the rest of the half-second glide, then the slide, with 0.1 s to spare: 0.9 s on top of
  // the 0.3 s already run.
  kitchen.runtime().runSeconds(0.3 + kSlideSeconds + 0.1);
  EXPECT_EQ(kitchen.manager().counter, 1) << "settled: the waiting press slid the page";
  EXPECT_FLOAT_EQ(kitchen.pageX(1), 1800);
  EXPECT_EQ(fridge.localPosition(), home) << "home on its own page";
  EXPECT_TRUE(kitchen.usable(fridge));
  kitchen.slide(false);
  EXPECT_NEAR(distance(fridge.position().xy(), start), 0, 0.01f) << "where it began";
}

// The count after one more placed thing, from a count already reached.
struct CountCase {
  const char* label;
  int before;
  int after;
  bool unlocks;  // the next-page arrow becomes usable
  bool completes;
};

// The count is compared after the increment: 4 + 1 = 5 unlocks, 9 + 1 = 10 completes and resets to
// 0. At 8 + 1 = 9 the arrow stays locked although five is passed, and 10 + 1 = 11 neither
// completes nor resets.
const CountCase kCountCases[] = {
    {"FourIsNotEnough", 3, 4, false, false},
    {"FiveUnlocksTheArrow", 4, 5, true, false},
    {"NineIsNotTheEnd", 8, 9, false, false},
    {"TenEndsTheLevelAndStartsOver", 9, 0, false, true},
    {"PastTenCountsOnQuietly", 10, 11, false, false},
};

class KitchenCount : public testing::TestWithParam<CountCase> {};

TEST_P(KitchenCount, TheStepRoutineComparesTheCountWithFiveAndTen) {
  const CountCase& c = GetParam();
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  kitchen.manager().CompleteCounter = c.before;
  // No frame runs after this call, so what is checked below has to change inside finishStep
  // itself.
  kitchen.manager().finishStep();
  EXPECT_EQ(kitchen.manager().CompleteCounter, c.after);
  EXPECT_EQ(kitchen.nextArrow().interactable, c.unlocks);
  EXPECT_EQ(kitchen.next().activeSelf(), c.completes);
  EXPECT_EQ(kitchen.find("Canvas/Bar")->activeSelf(), !c.completes);
  EXPECT_EQ(kitchen.nextArrow().object().getComponent<Image>()->enabled(), !c.completes);
  EXPECT_EQ(kitchen.previousArrow().object().getComponent<Image>()->enabled(), !c.completes);
  EXPECT_EQ(Kitchen::playing("Complete"), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitchenCount, testing::ValuesIn(kCountCases),
                         [](const auto& p) { return std::string(p.param.label); });

// What the fridge's target takes: it looks only at the entering thing's KitchenDrag and
// that component's indicator, never at names.
struct TakeCase {
  const char* label;
  const char* thingName;
  const char* targetName;
  bool itsIndicator;  // the fridge names the fridge's target (else the sink's)
  bool taken;
};

const TakeCase kTakeCases[] = {
    {"ItsOwnTarget", "Fridge", "FridgeTarget", true, true},
    {"NamesDoNotMatter", "Teapot", "Bathtub", true, true},
    {"AnotherThingsTarget", "Fridge", "FridgeTarget", false, false},
};

class KitchenTakes : public testing::TestWithParam<TakeCase> {};

TEST_P(KitchenTakes, ATargetTakesTheThingThatNamesItAsIndicator) {
  const TakeCase& c = GetParam();
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  test::LogCapture log(true);
  // Both references are taken before the renaming, since thing() and target() look objects up by
  // name and would miss them afterwards.
  Object& fridge = kitchen.thing(1, "Fridge");
  Object& target = kitchen.target(1, "Fridge");
  fridge.setName(c.thingName);
  target.setName(c.targetName);
  if (!c.itsIndicator) {
    fridge.getComponent<KitchenDrag>()->ind = &kitchen.target(1, "Sink");
    target.setActive(true);  // shown by hand: no thing hides it now
  }
  kitchen.dragOnto(fridge, target);
  kitchen.waitForColourTween();
  // The line is logged for a refused thing too. It proves that the fridge reached the target, so a
  // count of 0 means refusal and not a missed drop.
  EXPECT_TRUE(log.has(std::string("check : ") + c.thingName));
  // Asked of the hierarchy, because taking a thing switches off its slot and not necessarily the
  // thing itself.
  EXPECT_EQ(fridge.activeInHierarchy(), !c.taken);
  EXPECT_EQ(kitchen.manager().CompleteCounter, c.taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitchenTakes, testing::ValuesIn(kTakeCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Kitchen, AnItemOfTheOtherRoomsIsNotTaken) {
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  test::LogCapture log(true);
  Object& target = kitchen.target(1, "Fridge");
  kitchen.thing(1, "Fridge").getComponent<KitchenDrag>()->ind = nullptr;
  // A Drag (the other rooms' item) that names the fridge's target, and no KitchenDrag.
  Object* stranger = kitchen.world().createObject("Fridge");
  stranger->setParent(kitchen.find("Canvas"), false);
  stranger->setLocalPosition({0, -400, 0});
  stranger->addComponent<Image>()->size = {60, 60};
  stranger->addComponent<BoxCollider2D>()->size = {60, 60};
  // Its ind points at the right target, so the missing KitchenDrag is what keeps the count at 0.
  stranger->addComponent<Drag>()->ind = &target;
  kitchen.runtime().frame();
  kitchen.dragOnto(*stranger, target);
  kitchen.waitForColourTween();
  EXPECT_TRUE(log.has("check : Fridge"));
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(kitchen.manager().CompleteCounter, 0);
}

TEST(Kitchen, NextHandlersStoreTheirSceneAndOpenTheLoadingScreen) {
  // Each handler gets a fresh kitchen, because calling one leaves the room for the loading screen.
  for (auto [handler, sceneInd] : {std::pair{"NextScene", 5}, std::pair{"NextScene2", 9}}) {
    Kitchen kitchen;
    ASSERT_TRUE(kitchen.booted());
    LoadingScene::sceneInd = 0;
    Kitchen::silence();
    // The handler is found by its name in a string, so renaming the method shows up here at run
    // time and not when compiling.
    callMethod(kitchen.manager(), handler, {});
    EXPECT_EQ(LoadingScene::sceneInd, sceneInd) << handler;
    EXPECT_TRUE(Kitchen::playing("Clicked")) << handler;
    kitchen.runtime().frame();
    EXPECT_EQ(kitchen.world().sceneIndex(), kLoadingScene) << handler;
  }
}

TEST(Kitchen, ItsStartCountsOneRatePromptEvent) {
  Kitchen kitchen;
  ASSERT_TRUE(kitchen.booted());
  // Nothing but the boot has happened, so exactly one event must come from the start.
  EXPECT_EQ(kitchen.world().system<RatePrompt>()->state().getInt(RatePrompt::kEvents), 1);
}

}  // namespace
}  // namespace hw
