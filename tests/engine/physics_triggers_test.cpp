// Trigger contacts: entry once per overlap, enabling and disabling, rotated and scaled
// shapes, and callbacks that change colliders while entries are being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace hw {
namespace {

// Records "receiver<other" for every trigger entry it is told about, into a shared log.
struct EnterLog : Component {
  // Shared by the fixture's objects, so the lines show the order of calls across receivers. It
  // must be set before the first entry, since it is used unchecked.
  std::vector<std::string>* log = nullptr;
  // Runs after the line is written, because it may destroy either object and their names could not
  // be read afterwards.
  std::function<void(Collider&)> react;
  void onTriggerEnter(Collider& other) override {
    log->push_back(object().name() + "<" + other.object().name());
    if (react) react(other);
  }
};

class Triggers : public testing::Test {
 protected:
  Triggers() { physics = &world.addSystem(std::make_unique<PhysicsSystem>(world)); }

  // Size is the full extent: {100, 100} reaches 50 from the centre. Every box gets an EnterLog, so
  // a contact between two enabled sides gives two lines.
  Object* box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false) {
    Object* o = world.createObject(name);
    o->setLocalPosition({at.x, at.y, 0});
    auto* c = o->addComponent<BoxCollider2D>();
    c->size = size;
    c->isTrigger = trigger;
    o->addComponent<EnterLog>()->log = &log;
    return o;
  }
  Object* circle(const std::string& name, Vec2 at, float radius, bool trigger = false) {
    Object* o = world.createObject(name);
    o->setLocalPosition({at.x, at.y, 0});
    auto* c = o->addComponent<CircleCollider2D>();
    c->radius = radius;
    c->isTrigger = trigger;
    o->addComponent<EnterLog>()->log = &log;
    return o;
  }
  // Runs a frame and returns what was logged during it.
  std::vector<std::string> step() {
    log.clear();
    world.frame(1 / 60.f);
    return log;
  }
  // Sets the local position, which is the world position just for objects without a moved parent.
  static void moveTo(Object* o, float x, float y) { o->setLocalPosition({x, y, 0}); }

  World world;
  PhysicsSystem* physics = nullptr;
  std::vector<std::string> log;
  using Log = std::vector<std::string>;
};

TEST_F(Triggers, EntryIsReportedOnceToBothUntilTheyPartAndMeetAgain) {
  box("Target", {0, 0}, {100, 100}, true);
  Object* item = box("Item", {500, 0}, {50, 50});
  EXPECT_EQ(step(), Log{});
  moveTo(item, 60, 0);  // edges 50 and 35: overlapping
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
  moveTo(item, 20, 10);  // still overlapping, moved inside
  EXPECT_EQ(step(), Log{});
  EXPECT_EQ(step(), Log{});
  moveTo(item, 80, 0);  // 80 - 25 = 55 > 50: apart, but the fat boxes still overlap
  EXPECT_EQ(step(), Log{});
  // The item's left edge is at 70 - 25 = 45, inside the target's 50 again. The new entry proves
  // that the parting at 80 was noticed although nothing was reported for it.
  moveTo(item, 70, 0);
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
  moveTo(item, 900, 900);  // far away: the pair leaves the broad phase
  EXPECT_EQ(step(), Log{});
  // Leaving the broad phase must also forget the contact; if it were kept, this return would stay
  // silent.
  moveTo(item, 0, 0);
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
}

// T1 starts at x = 250 and B ends at 60, so the two groups cannot mix. With two triggers each side
// is still told once, the first created one first.
TEST_F(Triggers, OnlyPairsWithATriggerReport) {
  box("A", {0, 0}, {100, 100});
  box("B", {10, 0}, {100, 100});
  EXPECT_EQ(step(), Log{});
  box("T1", {300, 0}, {100, 100}, true);
  box("T2", {320, 0}, {100, 100}, true);
  EXPECT_EQ(step(), (Log{"T1<T2", "T2<T1"}));
}

// The circle lies wholly inside the trigger box. The count of 2 shows that both colliders are
// registered, so the silence comes from their shared object.
TEST_F(Triggers, CollidersOfOneObjectNeverPair) {
  Object* o = box("Both", {0, 0}, {100, 100}, true);
  o->addComponent<CircleCollider2D>()->radius = 30;
  EXPECT_EQ(step(), Log{});
  EXPECT_EQ(physics->colliderCount(), 2u);
}

TEST_F(Triggers, EnablingOrActivatingWhileOverlappingReports) {
  Object* target = box("Target", {0, 0}, {100, 100}, true);
  Object* item = box("Item", {10, 0}, {50, 50});
  auto* collider = item->getComponent<Collider>();
  // Disabled before the first frame, so the pair has never been in contact when it is enabled.
  // Nothing moves in this test; each entry comes from a switch alone.
  collider->setEnabled(false);
  EXPECT_EQ(step(), Log{});
  collider->setEnabled(true);
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));

  target->setActive(false);
  EXPECT_EQ(step(), Log{});
  target->setActive(true);
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));  // the trigger's side hears first

  // Turning the trigger flag on while overlapping is an entry too.
  target->getComponent<Collider>()->isTrigger = false;
  // A frame has to run with the flag off, so that the pair counts as no trigger contact before the
  // flag returns.
  EXPECT_EQ(step(), Log{});
  target->getComponent<Collider>()->isTrigger = true;
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
}

// The switch is made while the two are apart and the item moves in afterwards. Two frames are
// checked, so an entry that came one frame late would be caught as well.
TEST_F(Triggers, DisabledOrInactiveCollidersReportNothing) {
  struct Case {
    const char* what;
    std::function<void(Object* target, Object* item)> prepare;
  };
  const Case cases[] = {
      {"item collider disabled",
       [](Object*, Object* item) { item->getComponent<Collider>()->setEnabled(false); }},
      {"trigger disabled",
       [](Object* target, Object*) { target->getComponent<Collider>()->setEnabled(false); }},
      {"item inactive", [](Object*, Object* item) { item->setActive(false); }},
      {"trigger's parent inactive",
       [this](Object* target, Object*) {
         // The target's own active flag stays on; it is inactive through its parent alone. The
         // parent sits at the origin, so the target keeps its place.
         Object* parent = world.createObject("Parent");
         target->setParent(parent);
         parent->setActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unloadScene();
    Object* target = box("Target", {0, 0}, {100, 100}, true);
    Object* item = box("Item", {500, 0}, {50, 50});
    c.prepare(target, item);
    // Gives the system one frame with the two apart; its log is not checked.
    step();
    moveTo(item, 10, 0);
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(step(), Log{});
  }
}

TEST_F(Triggers, DisablingEndsAContactSilentlyAndReEnablingEntersAgain) {
  box("Target", {0, 0}, {100, 100}, true);
  Object* item = box("Item", {10, 0}, {50, 50});
  // Asserted rather than expected: without a first contact the steps below would prove nothing
  // about ending one.
  ASSERT_EQ(step().size(), 2u);
  item->getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(step(), Log{});
  item->getComponent<Collider>()->setEnabled(true);
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
}

TEST_F(Triggers, DisabledComponentsAreNotToldButTheOtherSideIs) {
  box("Target", {0, 0}, {100, 100}, true);
  Object* item = box("Item", {500, 0}, {50, 50});
  // Only the listener is disabled. The item's collider stays on, so the contact happens and Target
  // hears of it.
  item->getComponent<EnterLog>()->setEnabled(false);
  step();
  moveTo(item, 0, 0);
  EXPECT_EQ(step(), Log{"Target<Item"});
}

// Whether a trigger box and an item overlap, for transforms where a plain box test would lie.
TEST_F(Triggers, ShapesFollowRotationScaleOffsetAndParents) {
  struct Side {
    Vec2 at;
    // In degrees. A box turned 45° reaches 70.7 along x, past the item's edge at 115 - 50 = 65.
    // Two such boxes at (70, 70) are 99 apart between centres, under the 100 their half widths add
    // up to; at (72, 72) they are 101.8 apart and miss.
    float rotation = 0;  // about z
    // Stretches the shape about the object: 3 makes the half width 150, past an item edge at 140.
    // The sign is ignored, while a zero on one axis leaves no area and so no overlap even at the
    // same centre.
    Vec2 scale{1, 1};
    // Applied in the object's own axes, so it turns with it: {200, 0} under a 90° turn puts the
    // shape at (0, 200), reaching up to 250, past an item edge at 240.
    Vec2 offset{0, 0};
    // A circle of 50 reaches the edge of a box at 99, which is 49 away, but not the corner (40,
    // 40), which is 56.6 away. Under uneven scale the larger axis counts: {1, 3} gives 150.
    float radius = 0;  // a circle when set, else a 100 × 100 box
    // At 60° the half width shrinks to 50 × 0.5 = 25, short of an item edge at 30, while the
    // height stays 50. At 90° no width is left.
    float tiltY = 0;   // rotation about y: foreshortens x as drawn
  };
  struct Case {
    const char* what;
    Side trigger, item;
    bool overlap;
  };
  // A 100 × 100 box turned 45° reaches 70.7 along the axes but only 50 along the diagonals.
  const Case cases[] = {
      {"axis-aligned boxes apart", {{0, 0}}, {{101, 0}}, false},
      {"axis-aligned boxes touching edges", {{0, 0}}, {{100, 0}}, true},
      {"45° box reaches along x", {{0, 0}, 45}, {{115, 0}}, true},
      {"45° box misses the corner its bounds cover", {{0, 0}, 45}, {{100, 100}}, false},
      {"both turned 45°, sides meet on the diagonal", {{0, 0}, 45}, {{70, 70}, 45}, true},
      {"both turned 45°, side by side along the diagonal", {{0, 0}, 45}, {{72, 72}, 45}, false},
      {"scaled up reaches", {{0, 0}, 0, {3, 1}}, {{190, 0}}, true},
      {"scaled down falls short", {{0, 0}, 0, {0.5f, 0.5f}}, {{80, 0}}, false},
      {"negative scale still has its size", {{0, 0}, 0, {-1, 1}}, {{90, 0}}, true},
      {"zero scale covers nothing", {{0, 0}, 0, {0, 1}}, {{0, 0}}, false},
      {"offset moves the shape", {{0, 0}, 0, {1, 1}, {200, 0}}, {{290, 0}}, true},
      {"offset turns with the object", {{0, 0}, 90, {1, 1}, {200, 0}}, {{0, 290}}, true},
      {"offset turned away", {{0, 0}, 90, {1, 1}, {200, 0}}, {{290, 0}}, false},
      {"circle reaches a box edge", {{0, 0}, 0, {1, 1}, {0, 0}, 50}, {{99, 0}}, true},
      {"circle misses a box corner", {{0, 0}, 0, {1, 1}, {0, 0}, 50}, {{90, 90}}, false},
      {"circle scaled by its larger axis", {{0, 0}, 0, {1, 3}, {0, 0}, 50}, {{0, 190}}, true},
      {"turned 60° about y shows half its width",
       {{0, 0}, 0, {1, 1}, {0, 0}, 0, 60},
       {{80, 0}},
       false},
      {"turned 60° about y keeps its height", {{0, 0}, 0, {1, 1}, {0, 0}, 0, 60}, {{0, 95}}, true},
      {"turned 90° about y is edge-on", {{0, 0}, 0, {1, 1}, {0, 0}, 0, 90}, {{0, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unloadScene();
    // Each starts far from the other, then both move into place in the same frame.
    auto make = [&](const char* name, const Side& s, bool trigger, float parkX) {
      // Parked 6000 units apart, far more than the largest offset or scale can bridge, so the
      // first frame must be silent whatever the shape.
      Object* o = s.radius > 0 ? circle(name, {parkX, 0}, s.radius, trigger)
                               : box(name, {parkX, 0}, {100, 100}, trigger);
      o->setLocalRotation({0, s.tiltY, s.rotation});
      o->setLocalScale({s.scale.x, s.scale.y, 1});
      o->getComponent<Collider>()->offset = s.offset;
      return o;
    };
    Object* t = make("T", c.trigger, true, 3000);
    Object* i = make("I", c.item, false, -3000);
    EXPECT_EQ(step(), Log{});
    moveTo(t, c.trigger.at.x, c.trigger.at.y);
    moveTo(i, c.item.at.x, c.item.at.y);
    // An overlap gives one line per side, hence 2. The lines' order is not checked here.
    EXPECT_EQ(step().size(), c.overlap ? 2u : 0u);
    // The query must agree with the callbacks, so a mistake in one of the two paths shows up by
    // itself.
    EXPECT_EQ(physics->touching(*t->getComponent<Collider>(), *i->getComponent<Collider>()),
              c.overlap);
  }
}

TEST_F(Triggers, ChildCollidersFollowTheirParents) {
  box("Target", {0, 0}, {100, 100}, true);
  Object* parent = world.createObject("Tray");
  parent->setLocalPosition({-1000, 0, 0});
  Object* item = box("Item", {0, 0}, {50, 50});
  // The box was created at the origin, on top of Target, but no frame runs before it hangs under
  // the tray at x = -1000, so that placing is never seen as a contact.
  item->setParent(parent, false);
  item->setLocalPosition({0, 0, 0});
  EXPECT_EQ(step(), Log{});
  parent->setLocalPosition({1000, 0, 0});
  parent->setLocalRotation({0, 0, 180});  // the child at local (1000, 0) lands on (0, 0)
  item->setLocalPosition({1000, 0, 0});
  EXPECT_EQ(step(), (Log{"Target<Item", "Item<Target"}));
}

// At x = 65 the item spans 40 to 90, over First's edge at 50 and Second's at 80. Hiding it in the
// first callback cancels its own line and both of Second's, though all were due in the same frame.
TEST_F(Triggers, ACallbackThatHidesTheItemStopsItsOtherEntries) {
  // Two targets reached in the same frame: the first accepts and hides the item.
  Object* first = box("First", {0, 0}, {100, 100}, true);
  box("Second", {130, 0}, {100, 100}, true);  // apart from First; the item spans the gap
  Object* item = box("Item", {900, 0}, {50, 50});
  first->getComponent<EnterLog>()->react = [](Collider& other) { other.object().setActive(false); };
  EXPECT_EQ(step(), Log{});
  moveTo(item, 65, 0);
  EXPECT_EQ(step(), Log{"First<Item"});
  // Without the reaction the same overlap gives all four lines, which shows that the missing ones
  // were dropped by the hiding and not by the geometry.
  first->getComponent<EnterLog>()->react = nullptr;
  item->setActive(true);
  EXPECT_EQ(step(), (Log{"First<Item", "Item<First", "Second<Item", "Item<Second"}));
}

// The reaction runs inside the tree's callback, halfway through a contact: the saw's side has
// still to be told. Three frames are checked: the contact itself, what the change leads to, and
// then silence.
TEST_F(Triggers, CallbacksMayDisableAndDestroyColliders) {
  struct Case {
    const char* what;
    std::function<void(World&, Collider& self, Collider& other)> react;
    std::vector<std::string> logged;
    std::vector<std::string> nextFrame;  // what the changes lead to a frame later
  };
  const Case cases[] = {
      {"disable both colliders",
       [](World&, Collider& self, Collider& other) {
         // Disabling the colliders does not take back the second half of a contact already being
         // delivered; the saw's listener is still enabled and gets its line. Destroying either
         // object at once does cut it off, as the next cases show.
         self.setEnabled(false);
         other.setEnabled(false);
       },
       {"Tree<Saw", "Saw<Tree"},
       {}},
      {"destroy the other's object now",
       [](World& w, Collider&, Collider& other) { w.destroyNow(&other.object()); },
       {"Tree<Saw"},
       {}},
      {"destroy its own object now",
       [](World& w, Collider& self, Collider&) { w.destroyNow(&self.object()); },
       {"Tree<Saw"},
       {}},
      {"destroy the other collider at the end of the frame",
       [](World& w, Collider&, Collider& other) { w.destroy(&other); },
       {"Tree<Saw", "Saw<Tree"},
       {}},
      {"add a collider over the saw: it enters the tree next frame",
       [](World& w, Collider&, Collider& other) {
         // Extra's own entry calls this reaction again. Without the check each frame would add
         // another box and the third frame would not be silent. Extra has no EnterLog, so its
         // contact gives the tree's line alone.
         if (w.find("Extra")) return;
         Object* extra = w.createObject("Extra");
         extra->setLocalPosition(other.object().position());
         extra->addComponent<BoxCollider2D>();
       },
       {"Tree<Saw", "Saw<Tree"},
       {"Tree<Extra"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unloadScene();
    Object* tree = box("Tree", {0, 0}, {100, 100}, true);
    Object* saw = box("Saw", {900, 0}, {50, 50});
    // Fetched up front so that the reaction finds the tree's collider through the component being
    // called, which exists at that moment even if the reaction then destroys it.
    auto* treeLog = tree->getComponent<EnterLog>();
    treeLog->react = [&, treeLog](Collider& other) {
      c.react(world, *treeLog->object().getComponent<Collider>(), other);
    };
    step();
    moveTo(saw, 0, 0);
    EXPECT_EQ(step(), c.logged);
    EXPECT_EQ(step(), c.nextFrame);
    EXPECT_EQ(step(), Log{});
  }
}

// Uses a world of its own, because the fixture's already has the system. Adding it picks up
// existing enabled colliders, and enabling the other one later registers it at once, without a
// frame.
TEST_F(Triggers, ASystemAddedLaterFindsTheEnabledColliders) {
  World other;
  Object* a = other.createObject("A");
  auto* c = a->addComponent<BoxCollider2D>();
  c->isTrigger = true;
  Object* b = other.createObject("B");
  b->addComponent<CircleCollider2D>()->setEnabled(false);
  auto& late = other.addSystem(std::make_unique<PhysicsSystem>(other));
  EXPECT_EQ(late.colliderCount(), 1u);
  b->getComponent<Collider>()->setEnabled(true);
  EXPECT_EQ(late.colliderCount(), 2u);
}

// No frame runs in this test: the query must see moves, switches and reordering as soon as they
// are made. Front is a trigger and is listed like the solid boxes.
TEST_F(Triggers, OverlapPointListsTopmostFirstAndSkipsInactive) {
  Object* back = box("Back", {0, 0}, {400, 400});
  Object* front = circle("Front", {50, 0}, 100, true);
  Object* turned = box("Turned", {0, 0}, {100, 100});
  turned->setLocalRotation({0, 0, 45});
  auto names = [&](Vec2 p) {
    std::vector<std::string> out;
    for (Collider* c : physics->overlapPoint(p)) out.push_back(c->object().name());
    return out;
  };
  EXPECT_EQ(names({0, 0}), (Log{"Turned", "Front", "Back"}));
  EXPECT_EQ(names({60, 0}), (Log{"Turned", "Front", "Back"}));  // the 45° box reaches 70.7
  EXPECT_EQ(names({45, 45}), (Log{"Front", "Back"}));           // but not its bounding box's corner
  EXPECT_EQ(names({500, 0}), Log{});
  front->setActive(false);
  turned->getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(names({0, 0}), Log{"Back"});
  // Back goes last and then Front goes last, so Front ends on top. Turned would lie below both but
  // is still disabled and stays out.
  back->setAsLastSibling();
  front->setActive(true);
  front->setAsLastSibling();
  EXPECT_EQ(names({0, 0}), (Log{"Front", "Back"}));
}

}  // namespace
}  // namespace hw
