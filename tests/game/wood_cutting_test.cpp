// The tree-cutting level on cut-down fixtures (tests/fixtures/wood): the six cuts with their
// homes and scrolls, the loading of six logs, the departure, road and exit, the contact
// rules of the holders, the chainsaw's touch steps, the pause, the factory phase and the
// next presses, and the guards for missing scene pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/store.h"
#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/levels/wood/collision_handler_s1.h"
#include "game/levels/wood/drag_s1.h"
#include "game/levels/wood/wood_cutting_scene.h"
#include "game/shell/loading_scene.h"
#include "game/shell/setting_panel.h"
#include "support/log_capture.h"
#include "support/room_fixture.h"

namespace hw {
namespace {

// The tests play the level in simulated time: they boot a scene of this fixture, wait out its
// timers with seconds(), drag objects with the pointer and read the scene back. Waits are chosen
// to land just before or just after a timed event, so changing a duration in the level means
// adding up the waits again. No level is shared between tests, but LoadingScene::sceneInd is
// static and outlives one, so a test that checks it first sets it to 0.
constexpr const char* kFixture = "wood";
constexpr int kCuttingScene = 3;
constexpr int kFactoryScene = 4;
constexpr int kLoadingScene = 1;
// The saw image's 0.5 s swap, the 1 s clip, the 0.5 s hand-back, the 1 s flight home and the
// 0.1 s named call, with a frame or two to spare.
constexpr double kCutSeconds = 3.2;
// Runs on top of kCutSeconds after trees 1 and 3, and alone while the forest scrolls back during
// loading.
constexpr double kScrollSeconds = 2.05;

// Gives the tests short names for the fixture's objects, and whole cuts as single steps. The
// objects are looked up by path on each call, so a renamed fixture object shows up as a failure
// naming that path.
class WoodLevel : public test::RoomFixture {
 public:
  explicit WoodLevel(int scene = kCuttingScene) : RoomFixture(kFixture, scene) {}

  WoodCuttingScene& controller() { return *world().findComponent<WoodCuttingScene>(true); }
  Object& obj(const std::string& path) {
    Object* o = find(path);
    if (!o) ADD_FAILURE() << "no " << path;
    return *o;
  }
  Object& chainsaw() { return obj("Canvas/Forest/SawRail/Chainsaw"); }
  Object& tree(int i) { return obj("Canvas/Forest/Tree" + std::to_string(i)); }
  Object& saw(int i) { return *tree(i).find("Saw"); }
  Object& truck() { return obj("Canvas/Lane/Truck"); }
  Object& slot(int k) { return *truck().find("Slot" + std::to_string(k)); }
  bool enabled(Object& o) { return o.getComponent<Collider>()->enabled(); }
  bool imageOn(Object& o) { return o.getComponent<Image>()->enabled(); }
  // Goes through the controller's own array and not a path, so it finds a log even after the log
  // has moved to another parent.
  Object& cutLog(int i) { return controller().cutLogCollider[i]->object(); }

  void seconds(double s) { runtime().runSeconds(s); }
  // Drags the chainsaw onto tree i and waits for the cut, its scroll if any, to end.
  void cut(int i) {
    // Works only for the tree whose turn it is, with the chainsaw at rest, because the other
    // trees' colliders are off. Call it in the order 0 to 5.
    dragOnto(chainsaw(), tree(i));
    // For example, cut(0) waits 3.2 s, while cut(1) waits 3.2 + 2.05 = 5.25 s because the forest
    // moves before the next tree is offered.
    seconds(kCutSeconds + (i == 1 || i == 3 ? kScrollSeconds : 0));
  }
  void cutAll() {
    seconds(1.1);  // the chainsaw slides in
    for (int i = 0; i < 6; ++i) cut(i);
  }
};

// One row per tree. The last row's home and forest are never read, as the loop breaks after the
// sixth cut, when the chainsaw has no next tree to go to.
struct CutStep {
  int tree;
  float home;    // the chainsaw's local x afterwards (y -200)
  float forest;  // bg's local x once the next tree is offered
};

// Follows each cut through its stages. The waits of 0.7, 0.2 and 0.3 s reach 1.2 s after the drop,
// and the fourth tops them up to kCutSeconds. The clip runs from 0.5 to 1.5 s, so the first three
// stops all fall inside it.
TEST(TreeCutting, SixCutsHandTheChainsawOnAndScrollTheForestAfterTheSecondAndFourth) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  WoodCuttingScene& c = level.controller();
  EXPECT_FALSE(level.enabled(level.chainsaw())) << "not to be touched while it slides in";
  level.seconds(1.1);
  EXPECT_FLOAT_EQ(level.chainsaw().localPosition().x, 500);
  EXPECT_TRUE(level.enabled(level.chainsaw()));
  EXPECT_TRUE(level.playing("ChainSawIdle"));

  // The chainsaw hangs under the forest, so its local home moves right when the forest scrolls
  // left: 1600 goes with -1000, and 2750 with -2200.
  const CutStep steps[] = {{0, 500, 0},      {1, 1600, -1000}, {2, 1600, -1000},
                           {3, 2750, -2200}, {4, 2750, -2200}, {5, 2750, -2200}};
  for (const CutStep& s : steps) {
    SCOPED_TRACE("tree " + std::to_string(s.tree));
    // Exactly one tree accepts the chainsaw at a time, which is what keeps the cuts in order.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(level.enabled(level.tree(i)), i == s.tree) << i;
    // The saw image of the tree on offer doubles as the hint shown while the chainsaw is dragged.
    EXPECT_EQ(level.chainsaw().getComponent<Drag_S1>()->myIndicator.get(), &level.saw(s.tree));

    level.dragOnto(level.chainsaw(), level.tree(s.tree));
    EXPECT_FALSE(level.enabled(level.tree(s.tree)));
    EXPECT_FALSE(level.chainsaw().activeSelf()) << "its image takes the chainsaw's place";
    EXPECT_TRUE(level.imageOn(level.saw(s.tree)));
    level.seconds(0.7);  // the swap, then the clip's PlaySound
    EXPECT_TRUE(level.playing("ChainSawWorking"));
    EXPECT_FALSE(level.playing("ChainSawIdle"));
    EXPECT_TRUE(level.saw(s.tree).getComponent<ParticleSystem>()->isPlaying());
    level.seconds(0.2);
    EXPECT_EQ(level.saw(s.tree).siblingIndex(), 1u) << "ChangeCutterChildPos";
    level.seconds(0.3);
    EXPECT_TRUE(level.playing("ChainSawIdle")) << "StopSound";
    EXPECT_FALSE(level.saw(s.tree).getComponent<ParticleSystem>()->isEmitting());
    // This is 1.2 s after the drop and the clip ends at 1.5 s, so the counter still holds the
    // number of trees cut before this one.
    EXPECT_EQ(c.treeCounter, s.tree) << "nothing counts before the clip's end";
    level.seconds(kCutSeconds - 1.2);
    EXPECT_EQ(c.treeCounter, s.tree + 1);
    EXPECT_FALSE(level.saw(s.tree).activeSelf());
    EXPECT_TRUE(level.cutLog(s.tree).activeSelf()) << "the clip leaves the log";
    if (s.tree == 5) break;
    EXPECT_TRUE(level.chainsaw().activeSelf());
    EXPECT_EQ(level.chainsaw().localPosition(), (Vec3{s.home, -200, 0}));
    EXPECT_TRUE(level.enabled(level.chainsaw()));
    // True only after trees 1 and 3, where the scroll is still under way at this moment. After
    // tree 1 the row says -1000 and the forest has not got there yet; after tree 2 it already
    // stands at -1000 and there is nothing to wait for.
    if (s.forest != level.obj("Canvas/Forest").localPosition().x) {
      EXPECT_FALSE(level.enabled(level.tree(s.tree + 1))) << "offered once the scroll ends";
      level.seconds(kScrollSeconds);
    }
    EXPECT_FLOAT_EQ(level.obj("Canvas/Forest").localPosition().x, s.forest);
  }
  EXPECT_EQ(c.treeCounter, 6);
}

// Only five trees go through cut(); the sixth is dropped by hand so that the test can stop early
// in the chainsaw's exit, before it is hidden.
TEST(TreeCutting, AfterTheSixthTheChainsawLeavesUntouchableAndTheTruckBacksIn) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  level.seconds(1.1);
  for (int i = 0; i < 5; ++i) level.cut(i);
  level.dragOnto(level.chainsaw(), level.tree(5));
  // The swap, the clip and the hand-back take 0.5 + 1 + 0.5 = 2 s, so the chainsaw has just
  // reappeared.
  level.seconds(2.05);  // up to the chainsaw's flight home
  EXPECT_TRUE(level.chainsaw().activeSelf());
  // The 1 s flight and the 0.1 s call end 3.1 s after the drop. At 3.25 s the sixth tree is
  // counted and the exit has only begun.
  level.seconds(1.2);
  ASSERT_EQ(level.controller().treeCounter, 6);
  EXPECT_FALSE(level.enabled(level.chainsaw())) << "off from the start of its exit";
  EXPECT_TRUE(level.truck().activeSelf());
  EXPECT_TRUE(level.playing("Truck"));

  // A touch during the exit finds no collider: the exit runs on and hides the chainsaw.
  Vec3 before = level.chainsaw().position();
  level.dragTo(level.chainsaw(), {-600, -200});
  // The drag pulls left while the exit runs right, so a larger x shows that the touch had no hold
  // on the chainsaw.
  EXPECT_GT(level.chainsaw().position().x, before.x);
  level.seconds(1.0);
  EXPECT_FALSE(level.chainsaw().activeSelf());
  // The trees lose their contact handlers once cutting is over, so a cut log touching one during
  // loading cannot set anything off.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(level.tree(i).getComponent<CollisionHandler_S1>(), nullptr) << "tree " << i;

  float tyre = level.obj("Canvas/Lane/Truck/TyreA").localRotation().z;
  level.seconds(0.5);
  // The tyres turn 6 degrees a frame, and 0.5 s is 30 frames: 180 degrees. The angle grows while
  // the truck backs in and falls while it drives out.
  EXPECT_NEAR(level.obj("Canvas/Lane/Truck/TyreA").localRotation().z - tyre, 6 * 30, 0.01);
  level.seconds(2.6);  // StopTyre and the truck's stop, 4 s after the sixth tree
  tyre = level.obj("Canvas/Lane/Truck/TyreA").localRotation().z;
  level.runtime().frame();
  // Compared across a single frame, which would already show a 6 degree step if the tyres were
  // still turning.
  EXPECT_EQ(level.obj("Canvas/Lane/Truck/TyreA").localRotation().z, tyre);
  EXPECT_FLOAT_EQ(level.truck().localPosition().x, 550);
  EXPECT_TRUE(level.enabled(level.truck()));
  Object& last = level.cutLog(5);
  EXPECT_TRUE(level.enabled(last)) << "the last log cut is offered first";
  EXPECT_EQ(last.parent(), level.find("Canvas/Logs"));
  EXPECT_EQ(last.getComponent<Drag_S1>()->myIndicator.get(), &level.slot(0));
  EXPECT_FALSE(level.enabled(level.cutLog(4)));
}

// Loading runs the cutting backwards: the last log goes first, and the forest scrolls back in the
// same two stages it came by.
TEST(TreeCutting, SixLogsFillTheSlotsInOrderThenTheTruckLeavesAlongTheRoadToNext) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  level.cutAll();
  // cutAll() returns about 0.1 s after the sixth tree is counted, so 4.2 s more outlasts the
  // arrival.
  level.seconds(4.2);  // the truck's 4 s arrival ends
  ASSERT_TRUE(level.enabled(level.cutLog(5)));
  WoodCuttingScene& c = level.controller();

  // A log before its turn does nothing: its collider is off.
  level.dragOnto(level.cutLog(4), level.truck());
  level.seconds(0.6);
  EXPECT_TRUE(level.cutLog(4).activeSelf());
  EXPECT_EQ(c.treeLogCounter, 0);

  // The forest's x after each log, indexed by k. It moves after the second and fourth logs, from
  // -2200 to -1000 and then to 0.
  const float forestAfter[] = {-2200, -1000, -1000, 0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("log " + std::to_string(k));
    // Logs are taken from the highest index down while slots fill from 0 up: k = 0 puts log 5 in
    // slot 0, and k = 5 puts log 0 in slot 5.
    Object& log = level.cutLog(5 - k);
    ASSERT_TRUE(level.enabled(log));
    level.dragOnto(log, level.truck());
    EXPECT_EQ(log.getComponent<Drag_S1>(), nullptr) << "taken: no longer draggable";
    EXPECT_FALSE(level.enabled(log));
    level.seconds(0.55);
    EXPECT_FALSE(log.activeSelf());
    // The truck shows its load through the slot images; the dragged log itself is hidden. Checking
    // all six slots also catches one that lights too early.
    for (int s = 0; s < 6; ++s) EXPECT_EQ(level.imageOn(level.slot(s)), s <= k) << "slot " << s;
    EXPECT_EQ(c.treeLogCounter, k + 1);
    if (k == 1 || k == 3) {
      float tyre = level.obj("Canvas/Lane/Truck/TyreB").localRotation().z;
      level.runtime().frame();
      EXPECT_NE(level.obj("Canvas/Lane/Truck/TyreB").localRotation().z, tyre)
          << "the tyres turn while the forest scrolls back";
      level.seconds(kScrollSeconds);
    }
    EXPECT_FLOAT_EQ(level.obj("Canvas/Forest").localPosition().x, forestAfter[k]);
  }

  // Departure: the tailgate closes, the truck drives right, the first fade waits 2 s.
  level.seconds(1.05);
  // Child 8 of the truck is the tailgate, fetched by index, so the order of the truck's children
  // in the fixture matters.
  EXPECT_FLOAT_EQ(level.truck().child(8)->localPosition().y, 81.3f);
  float x = level.truck().position().x;
  level.seconds(1.0);
  // The truck covers 600 units a second, which is 10 a frame at 60 frames a second. The tolerance
  // of 12 therefore forgives one frame of drift.
  EXPECT_NEAR(level.truck().position().x - x, 600, 12);
  Object& fader = level.obj("Canvas/Fader");
  EXPECT_TRUE(fader.activeSelf());
  // The fader is switched on when the departure starts, but stays clear until its 2 s wait is
  // over. Its being active does not mean that the screen is darkening.
  EXPECT_EQ(fader.getComponent<Image>()->color().a, 0) << "still waiting";
  level.seconds(3.05);
  EXPECT_FALSE(level.obj("Canvas/Forest").activeSelf());
  EXPECT_TRUE(level.obj("Canvas/Road").activeSelf());
  EXPECT_GT(level.truck().localPosition().x, -1600) << "placed at the road's start, driving";
  // At the 600 units a second measured above, 200 units is a third of a second, so this bound
  // shows that the truck was placed only just now.
  EXPECT_LT(level.truck().localPosition().x, -1400);
  EXPECT_FLOAT_EQ(level.truck().localPosition().y, -280);
  level.seconds(2.6);
  EXPECT_FALSE(fader.activeSelf()) << "the road is uncovered";
  EXPECT_FALSE(level.obj("Canvas/Next").activeSelf());
  level.seconds(5.5);
  EXPECT_TRUE(level.obj("Canvas/Next").activeSelf()) << "8 s after the road came";

  LoadingScene::sceneInd = 0;
  level.obj("Canvas/Next").getComponent<Button>()->click();
  EXPECT_FALSE(level.obj("Canvas/Next").activeSelf());
  EXPECT_TRUE(level.playing("Clicked"));
  EXPECT_FALSE(level.playing("ChainSawIdle")) << "every effect stopped";
  // The press hides the button and stops the effects at once, but the scene is left 2 s later:
  // still here at 1.9 s, gone at 2.1 s.
  level.seconds(1.9);
  EXPECT_EQ(level.world().sceneIndex(), kCuttingScene);
  level.seconds(0.2);
  EXPECT_EQ(LoadingScene::sceneInd, WoodCuttingScene::kNextScene);
  EXPECT_EQ(level.world().sceneIndex(), kLoadingScene);
}

// Each holder against each thing that can enter it: only the first matching test acts, and a
// holder without its own chainsaw image never cuts.
struct ContactCase {
  const char* label;
  const char* holder;    // a fixture object
  const char* holderAs;  // its name for the case
  const char* entering;  // "chainsaw" or "log" (cut log 0)
  const char* tag;       // the entering object's tag for the case
  const char* outcome;   // "cut", "truck", "machine" or "nothing"
};

// Calls onTriggerEnter directly, so neither colliders nor dragging decide the outcome, only the
// handler's tests. Names and tags are compared with their case: 'truck' and 'cutlog' must do
// nothing. The same truck object plays both the truck and the log position by being renamed. Each
// case boots a new level because a contact changes parents, components and counters.
TEST(TreeCutting, ContactRulesTellTreesTruckAndLogPositionApart) {
  const ContactCase cases[] = {
      {"the chainsaw on a tree", "Canvas/Forest/Tree0", "Tree0", "chainsaw", "", "cut"},
      {"the chainsaw on the truck", "Canvas/Lane/Truck", "Truck", "chainsaw", "", "nothing"},
      {"the chainsaw on the log position", "Canvas/Lane/Truck", "LogPosition", "chainsaw", "",
       "nothing"},
      {"a cut log on the truck", "Canvas/Lane/Truck", "Truck", "log", "CutLog", "truck"},
      {"a cut log on a tree", "Canvas/Forest/Tree0", "Tree0", "log", "CutLog", "nothing"},
      {"a cut log on 'truck'", "Canvas/Lane/Truck", "truck", "log", "CutLog", "nothing"},
      {"a 'cutlog' on the truck", "Canvas/Lane/Truck", "Truck", "log", "cutlog", "nothing"},
      {"a machine log on the truck", "Canvas/Lane/Truck", "Truck", "log", "MachineLog", "nothing"},
      {"a machine log on the log position", "Canvas/Lane/Truck", "LogPosition", "log", "MachineLog",
       "machine"},
  };
  for (const ContactCase& cc : cases) {
    SCOPED_TRACE(cc.label);
    WoodLevel level;
    ASSERT_TRUE(level.booted());
    test::LogCapture quiet(true);
    level.seconds(1.1);
    Object& holder = level.obj(cc.holder);
    // The truck and the cut logs are not shown this early in the level, so both sides of the
    // contact are switched on by hand.
    holder.setActive(true);
    holder.setName(cc.holderAs);
    Object& entering = std::string(cc.entering) == "chainsaw" ? level.chainsaw() : level.cutLog(0);
    entering.setActive(true);
    entering.setTag(cc.tag);
    Vec3 where = entering.position();
    Object* parentBefore = entering.parent();
    holder.getComponent<CollisionHandler_S1>()->onTriggerEnter(*entering.getComponent<Collider>());
    // Long enough for a loaded log to be counted, which comes about half a second after the
    // contact.
    level.seconds(0.6);
    std::string outcome = cc.outcome;
    // A log taken by the truck is hidden too, so the check also asks whether the entering object
    // is the chainsaw.
    EXPECT_EQ(!entering.activeSelf() && &entering == &level.chainsaw(), outcome == "cut");
    EXPECT_EQ(level.controller().treeLogCounter, outcome == "truck" ? 1 : 0);
    EXPECT_EQ(entering.parent() != parentBefore, outcome == "machine");
    if (outcome == "machine") {
      EXPECT_EQ(entering.parent(), &holder);
    }
    // Taking a log removes its drag component for good. The chainsaw keeps its own after a cut,
    // since it has more trees to visit.
    EXPECT_EQ(entering.getComponent<Drag_S1>() == nullptr,
              outcome == "truck" || outcome == "machine");
    if (outcome == "nothing") {
      EXPECT_EQ(entering.position(), where);
    }
  }
}

TEST(TreeCutting, TheChainsawGoesHomeWhenLetGoElsewhereAndIgnoresTouchesWhilePaused) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  level.seconds(1.1);
  Object& saw = level.chainsaw();
  Image& hint = *level.saw(0).getComponent<Image>();
  InputSystem& input = *level.world().system<InputSystem>();
  // The input system takes screen pixels while the scene is laid out in world units, so every
  // pointer position goes through the camera view.
  auto pixel = [&](Vec2 p) {
    return mainView(level.world()).worldToScreen({p.x, p.y, 0}, input.screenSize());
  };

  // Held: the hint blinks up to 0.75; let go: "ItemBack", home in 0.2 s, the hint hidden.
  input.pointerDown(pixel(saw.position().xy() + Vec2{10, 10}));
  level.runtime().frame();
  input.pointerMove(pixel({0, -300}));
  level.seconds(0.2);
  EXPECT_NEAR(saw.position().x, -10, 0.01) << "held at the point it was touched";
  EXPECT_TRUE(hint.enabled());
  EXPECT_GT(hint.color().a, 0.3f);
  EXPECT_LE(hint.color().a, 0.75f);
  input.pointerUp(pixel({0, -300}));
  level.runtime().frame();
  EXPECT_TRUE(level.playing("ItemBack"));
  EXPECT_FALSE(hint.enabled());
  // The blink leaves the image half transparent, and the same image later stands in for the
  // chainsaw during the cut, so its colour has to be put back to opaque white.
  EXPECT_EQ(hint.color(), (Color{1, 1, 1, 1}));
  // Half of the 0.2 s flight home.
  level.seconds(0.1);
  // Touched in its flight home it stays where it is; the home is still the first one.
  Vec3 midway = saw.localPosition();
  EXPECT_GT(midway.x, 510) << "not home yet";
  input.pointerDown(pixel(saw.position().xy()));
  level.seconds(0.3);
  // The 0.3 s held is more than the flight had left, so a flight that had not been stopped by the
  // touch would have ended at 500 by now.
  EXPECT_NEAR(saw.localPosition().x, midway.x, 0.05);
  EXPECT_NEAR(saw.localPosition().y, midway.y, 0.05);
  input.pointerUp(pixel(saw.position().xy()));
  level.seconds(0.3);
  // Had the second touch recorded a new home, the chainsaw would have returned to the midway
  // point.
  EXPECT_EQ(saw.localPosition(), (Vec3{500, -200, 0}));

  // Paused: no pick-up, no flight, no "ItemBack".
  level.find("Canvas/Pause")->getComponent<SettingPanel>()->ActivatePanel();
  level.runtime().frame();
  // Stops the "ItemBack" still sounding from the earlier releases; otherwise the check below could
  // pick up the old one.
  level.silence();
  level.dragTo(saw, {0, -350});
  EXPECT_EQ(saw.localPosition(), (Vec3{500, -200, 0}));
  EXPECT_FALSE(level.playing("ItemBack"));
  EXPECT_FALSE(hint.enabled());
}

TEST(TreeCutting, ThePausePanelStopsTheTruckAndItsTyres) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  level.truck().setActive(true);
  level.controller().MoveTruckOut();
  // The tailgate takes the first second, so the truck has been driving for about 0.2 s.
  level.seconds(1.2);
  Object& tyre = level.obj("Canvas/Lane/Truck/TyreA");
  float x = level.truck().position().x, turn = tyre.localRotation().z;
  level.runtime().frame();
  EXPECT_GT(level.truck().position().x, x);
  EXPECT_FLOAT_EQ(tyre.localRotation().z, turn - 6);

  // Activated directly and not through ActivatePanel, which would set the time scale to 0 and
  // freeze everything by itself. Here the truck can stop only because the controller looks at the
  // panel.
  level.find("Canvas/Pause")->setActive(true);  // shown, the time scale left at 1
  x = level.truck().position().x;
  turn = tyre.localRotation().z;
  level.seconds(0.5);
  EXPECT_EQ(level.truck().position().x, x);
  EXPECT_EQ(tyre.localRotation().z, turn);
}

TEST(TreeCutting, EffectsArePickedFromTheSeededStreamAndAnEmptyHolderPlaysNothing) {
  // Boots a new level on each call, so the random stream starts over from its seed, and returns
  // the index of the effect chosen on each draw.
  auto picks = [](int times) {
    WoodLevel level;
    std::vector<int> out;
    std::vector<ParticleSystem*> effects;
    for (Object* child : level.find("Effects")->children())
      effects.push_back(child->getComponent<ParticleSystem>());
    for (int n = 0; n < times; ++n) {
      // Clears the effect of the previous draw, so that the count below sees only the one just
      // started.
      for (ParticleSystem* e : effects) e->stop();
      level.controller().PlayRandomParticle();
      int playing = -1, count = 0;
      for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i]->isPlaying()) playing = static_cast<int>(i), ++count;
      EXPECT_EQ(count, 1);
      out.push_back(playing);
    }
    return out;
  };
  std::vector<int> first = picks(16), second = picks(16);
  EXPECT_EQ(first, second) << "the same seed, the same effects";
  // Sixteen equal picks could also come from a choice that never varies, so both of the first two
  // effects must turn up.
  EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
  EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);

  WoodLevel level;
  test::LogCapture log(true);
  // Iterates over a copy, because destroying a child changes the holder's own list during the
  // loop.
  for (Object* child : std::vector<Object*>(level.find("Effects")->children()))
    level.world().destroyNow(child);
  level.controller().PlayRandomParticle();
  EXPECT_TRUE(log.errors.empty());
}

TEST(TreeCutting, ATruckWithoutItsTailgateStillDrivesOffAndAClipEndWithoutACutIsRefused) {
  WoodLevel level;
  ASSERT_TRUE(level.booted());
  test::LogCapture log(true);
  level.truck().setActive(true);
  level.world().destroyNow(level.truck().child(8));
  level.world().destroyNow(level.truck().child(8));
  // Each removal moves the later children down one place, so the index stays 8. After the third
  // there is no child 8 left to find.
  level.world().destroyNow(level.truck().child(8));
  level.controller().MoveTruckOut();
  EXPECT_TRUE(log.hasErrorContaining("no child 8"));
  EXPECT_TRUE(level.obj("Canvas/Fader").activeSelf()) << "the departure goes on";
  EXPECT_EQ(level.controller().fadesStarted(), 1);

  // Calls the clip's end handler by name on a tree that was never cut. It must log the error and
  // leave the counter at 0, or the level would move on without a cut.
  level.world().invoke(level.tree(0).getComponent<CollisionHandler_S1>(), "AnimationComplete", 0);
  level.seconds(1.2);
  EXPECT_TRUE(log.hasErrorContaining("AnimationComplete without a cut"));
  EXPECT_EQ(level.controller().treeCounter, 0);
}

// The same fixture and helpers, started in the scene where the logs go through the machine.
class Factory : public WoodLevel {
 public:
  Factory() : WoodLevel(kFactoryScene) {}
  Object& machineLog(int i) { return obj("Canvas/Factory/MachineLog" + std::to_string(i)); }
  Object& logPosition() { return obj("Canvas/Factory/Machine/LogPosition"); }
};

// After 1.1 s of drawing in, the four pieces leave one second apart and each needs 3 s to reach x
// 1600. The last therefore starts at about 4.1 s, when the saw falls silent, and the log is done
// at about 7.1 s. The waits of 1.15, 2.8, 0.3 and 3.0 s stop around those moments.
TEST(Factory, EachMachineLogIsCutIntoFourPiecesThenTheLevelIsStoredComplete) {
  Factory level;
  ASSERT_TRUE(level.booted());
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("machine log " + std::to_string(n));
    Object* log = level.find("Canvas/Factory/MachineLog" + std::to_string(n));
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->activeSelf());
    EXPECT_FLOAT_EQ(log->localPosition().x, -500);
    level.dragOnto(*log, level.logPosition());
    EXPECT_EQ(log->parent(), &level.logPosition());
    EXPECT_EQ(log->getComponent<Drag_S1>(), nullptr);
    level.seconds(1.15);  // drawn in over 0.5 s, then to x 350 over 0.5 s
    EXPECT_EQ(log->localPosition(), (Vec3{350, 0, 0}));
    EXPECT_TRUE(level.playing("ChainSawWorking"));
    for (Object* piece : log->children()) EXPECT_TRUE(level.imageOn(*piece));
    level.seconds(2.8);
    EXPECT_TRUE(level.playing("ChainSawWorking")) << "until the last piece moves";
    level.seconds(0.3);
    // By 4.25 s the last piece has started, and the first, which left at about 1.1 s, has just
    // arrived.
    EXPECT_FALSE(level.playing("ChainSawWorking"));
    EXPECT_FLOAT_EQ(log->child(0)->localPosition().x, 1600);
    level.seconds(3.0);
    EXPECT_FALSE(log->activeSelf());
    EXPECT_EQ(level.controller().machineLogCounter, n + 1);
    // The second pass needs this wait, as the log must stand at -500 before it is dragged. After
    // the second log the same wait lets the level finish.
    level.seconds(1.05);  // the next log slides in
  }
  // Read back from the store, with 0 as the default, so 1 can only have been written by the level.
  EXPECT_EQ(level.world().system<Store>()->getInt(WoodCuttingScene::kLevelKey, 0), 1);
  EXPECT_TRUE(level.obj("Canvas/Complete").activeSelf());
}

TEST(Factory, AMachineLogShortOfPiecesIsLoggedAndStillFinishes) {
  Factory level;
  ASSERT_TRUE(level.booted());
  test::LogCapture log(true);
  Object& first = level.machineLog(0);
  // Removed from the end, so the pieces left are 0 and 1 and no index shifts between the two
  // calls.
  level.world().destroyNow(first.child(3));
  level.world().destroyNow(first.child(2));
  level.dragOnto(first, level.logPosition());
  // Drawing in, one second between the two pieces, 3 s for the last one's run, and 0.1 s to spare.
  // Four pieces would need two seconds more.
  level.seconds(1.1 + 1 + 3 + 0.1);
  EXPECT_TRUE(log.hasErrorContaining("has 2 pieces, not 4"));
  EXPECT_FALSE(first.activeSelf());
  EXPECT_TRUE(level.machineLog(1).activeSelf());
}

// One button does two jobs here: the first press leads to the road, and only after the button has
// come back does the second leave the scene.
TEST(Factory, TheFirstNextPressFadesToTheRoadAndTheSecondLeavesForSceneThree) {
  Factory level;
  ASSERT_TRUE(level.booted());
  Button& next = *level.obj("Canvas/Next").getComponent<Button>();
  next.click();
  EXPECT_FALSE(level.obj("Canvas/Next").activeSelf());
  EXPECT_TRUE(level.playing("Clicked"));
  level.seconds(4.05);  // the first fade waits 2 s, then 2 s to opaque
  EXPECT_FALSE(level.obj("Canvas/Forest").activeSelf());
  EXPECT_TRUE(level.obj("Canvas/Road").activeSelf());
  level.seconds(7.9);
  EXPECT_FALSE(level.obj("Canvas/Next").activeSelf());
  // The road appears at 4 s and the button 8 s later, at 12 s. The waits add up to 11.95 s for the
  // check above and 12.1 s for the one below.
  level.seconds(0.15);
  ASSERT_TRUE(level.obj("Canvas/Next").activeSelf());
  LoadingScene::sceneInd = 0;
  next.click();
  EXPECT_EQ(LoadingScene::sceneInd, WoodCuttingScene::kReplayScene);
  // One frame is enough here, unlike the cutting scene, where the press waits 2 s before loading.
  level.runtime().frame();
  EXPECT_EQ(level.world().sceneIndex(), kLoadingScene);
}

}  // namespace
}  // namespace hw
