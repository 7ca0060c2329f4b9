// The component lifecycle: order of hooks, activation, enabling, starting and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/recorder.h"

namespace hw {
namespace {

using test::journal;
using test::Recorder;
using Journal = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::registerType();
    Recorder::recordUpdates = true;
    journal().clear();
  }
  World world;
};

TEST_F(Lifecycle, BatchRunsAwakeAndEnableParentFirstThenStartBeforeFirstUpdate) {
  world.beginBatch();
  Object* a = world.createObject("A");
  Object* b = world.createObject("B", a);
  b->addComponent<Recorder>();
  a->addComponent<Recorder>();
  Object* hidden = world.createObject("Hidden", a);
  hidden->setActive(false);
  hidden->addComponent<Recorder>();
  EXPECT_TRUE(journal().empty()) << "no hook may run while the batch is open";
  world.endBatch();
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(), (Journal{"A.awake", "A.enable", "B.awake", "B.enable", "A.start", "B.start",
                                "B.update", "A.update"}));
}

TEST_F(Lifecycle, ActivationAndEnablingDriveTheHooks) {
  Object* o = world.createObject("O");
  o->setActive(false);
  auto* r = o->addComponent<Recorder>();
  world.frame(1 / 60.f);
  EXPECT_TRUE(journal().empty()) << "an inactive object's component is not even created";

  r->setEnabled(false);
  o->setActive(true);
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(), (Journal{"O.awake"})) << "awake runs for a disabled component";

  journal().clear();
  r->setEnabled(true);
  world.frame(1 / 60.f);
  r->setEnabled(false);
  r->setEnabled(true);
  o->setActive(false);
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(),
            (Journal{"O.enable", "O.start", "O.update", "O.disable", "O.enable", "O.disable"}));
}

TEST_F(Lifecycle, StartWaitsUntilActiveAndRunsOnce) {
  Object* o = world.createObject("O");
  auto* r = o->addComponent<Recorder>();
  o->setActive(false);  // deactivated before its first frame: no start yet
  world.frame(1 / 60.f);
  o->setActive(true);
  world.frame(1 / 60.f);
  o->setActive(false);
  o->setActive(true);
  world.frame(1 / 60.f);
  (void)r;
  EXPECT_EQ(journal(), (Journal{"O.awake", "O.enable", "O.disable", "O.enable", "O.start",
                                "O.update", "O.disable", "O.enable", "O.update"}));
}

// A component that adds another during update: the newcomer starts next frame.
class Spawner : public Component {
 public:
  void update() override {
    if (!spawned) object().addComponent<Recorder>();
    spawned = true;
  }
  bool spawned = false;
};

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  world.createObject("New")->addComponent<Spawner>();
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(), (Journal{"New.awake", "New.enable"}));
  world.frame(1 / 60.f);
  EXPECT_EQ(journal(), (Journal{"New.awake", "New.enable", "New.start", "New.update"}));
}

// The update walk visits only types with an update, in the order components were added,
// and checks each one as it reaches it. Each case: on the second frame, the Actor (added
// between Before and After) does something to one of them during its own update.
struct UpdateWalkCase {
  const char* name;
  bool targetAfter;    // else Before
  bool disabledFirst;  // the target's Recorder is disabled after the first frame
  std::function<void(World&, Object& target)> act;
  Journal frame2, frame3;  // the starts and updates of those frames, in order
};

// No update of its own: the walk never visits it, but its start still runs.
class Quiet : public Component {
 public:
  void start() override { journal().push_back(object().name() + ".quiet start"); }
};
// Its update comes from Recorder, a base that is not Component.
class RecorderChild : public Recorder {
 public:
  void onDestroy() override {}
};
class Actor : public Component {
 public:
  std::function<void()> onSecondFrame;
  int frames = 0;
  void update() override {
    journal().push_back("Actor.update");
    if (++frames == 2 && onSecondFrame) onSecondFrame();
  }
};

Journal startsAndUpdates() {
  Journal out;
  for (const std::string& e : journal())
    if (e.ends_with(".update") || e.ends_with("start")) out.push_back(e);
  journal().clear();
  return out;
}

TEST_F(Lifecycle, UpdateWalkOrderAndChangesDuringTheWalk) {
  auto nothing = [](World&, Object&) {};
  auto enable = [](World&, Object& t) { t.getComponent<Recorder>()->setEnabled(true); };
  auto disable = [](World&, Object& t) { t.getComponent<Recorder>()->setEnabled(false); };
  auto deactivate = [](World&, Object& t) { t.setActive(false); };
  auto destroyLater = [](World& w, Object& t) { w.destroy(&t); };
  auto destroyNow = [](World& w, Object& t) { w.destroyNow(&t); };
  auto addOne = [](World&, Object& t) { t.addComponent<RecorderChild>()->label = "New"; };
  const Journal all{"Before.update", "Actor.update", "After.update"};
  const Journal noAfter{"Before.update", "Actor.update"};
  const Journal noBefore{"Actor.update", "After.update"};
  const UpdateWalkCase cases[] = {
      {"nothing", false, false, nothing, all, all},
      {"disable Before", false, false, disable, all, noBefore},
      {"disable After", true, false, disable, noAfter, noAfter},
      {"enable Before again", false, true, enable, noBefore, all},
      {"enable After again", true, true, enable, all, all},
      {"deactivate After", true, false, deactivate, noAfter, noAfter},
      {"destroy After at the end of the frame", true, false, destroyLater, all, noAfter},
      {"destroy After now", true, false, destroyNow, noAfter, noAfter},
      {"add to Before",
       false,
       false,
       addOne,
       all,
       {"New.start", "Before.update", "Actor.update", "After.update", "New.update"}},
  };
  for (const UpdateWalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Object* before = w.createObject("Before");
    before->addComponent<Quiet>();
    before->addComponent<RecorderChild>();
    auto* actor = w.createObject("Actor")->addComponent<Actor>();
    Object* after = w.createObject("After");
    // Made as a scene loader makes it: through the registry.
    after->attach(Registry::global().byName("Recorder")->create());
    after->addComponent<Quiet>();
    Object* target = c.targetAfter ? after : before;
    actor->onSecondFrame = [&] { c.act(w, *target); };
    w.frame(1 / 60.f);
    EXPECT_EQ(startsAndUpdates(),
              (Journal{"Before.quiet start", "Before.start", "After.start", "After.quiet start",
                       "Before.update", "Actor.update", "After.update"}));
    if (c.disabledFirst) target->getComponent<Recorder>()->setEnabled(false);
    w.frame(1 / 60.f);
    EXPECT_EQ(startsAndUpdates(), c.frame2);
    w.frame(1 / 60.f);
    EXPECT_EQ(startsAndUpdates(), c.frame3);
  }
}

TEST_F(Lifecycle, DestroyIsAtTheEndOfTheFrameAndRunsDisableThenDestroy) {
  Object* parent = world.createObject("P");
  parent->addComponent<Recorder>();
  world.createObject("C", parent)->addComponent<Recorder>();
  world.frame(1 / 60.f);
  Recorder::recordUpdates = false;
  journal().clear();

  Handle<Object> handle = parent;
  world.destroy(parent);
  EXPECT_TRUE(handle) << "still there until the end of the frame";
  EXPECT_EQ(world.find("P/C"), parent->child(0));
  world.frame(1 / 60.f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(world.find("P"), nullptr);
  EXPECT_EQ(journal(), (Journal{"C.disable", "C.destroy", "P.disable", "P.destroy"}));
}

TEST_F(Lifecycle, DestroyNowIsImmediateAndSafeDuringUpdate) {
  struct Killer : Component {
    std::vector<Handle<Object>> victims;
    void update() override {
      for (auto& v : victims)
        if (v) world().destroyNow(v.get());
    }
  };
  Recorder::recordUpdates = false;
  Object* before = world.createObject("Before");
  before->addComponent<Recorder>();
  auto* killer = world.createObject("K")->addComponent<Killer>();
  Object* after = world.createObject("After");
  after->addComponent<Recorder>();
  killer->victims = {before, after};  // one updates before the killer, one after
  world.frame(1 / 60.f);
  EXPECT_EQ(world.find("Before"), nullptr);
  EXPECT_EQ(world.find("After"), nullptr);
  world.frame(1 / 60.f);  // nothing freed may be touched again (ASan)
  EXPECT_EQ(journal(), (Journal{"Before.awake", "Before.enable", "After.awake", "After.enable",
                                "Before.start", "After.start", "Before.disable", "Before.destroy",
                                "After.disable", "After.destroy"}));
}

// A hook that destroys an ancestor at once (a part that takes its whole item with it).
class TakesItsRootAlong : public Recorder {
 public:
  void onDestroy() override {
    Recorder::onDestroy();
    Object* root = &object();
    while (root->parent()) root = root->parent();
    world().destroyNow(root);
  }
};

TEST_F(Lifecycle, DestroyNowOfAnAncestorFromAnOnDestroyRunsEveryHookOnce) {
  Object* root = world.createObject("Root");
  root->addComponent<Recorder>();
  Object* part = world.createObject("Part", root);
  part->addComponent<TakesItsRootAlong>();
  world.createObject("Sibling", root)->addComponent<Recorder>();
  Recorder::recordUpdates = false;
  journal().clear();
  world.destroyNow(part);
  EXPECT_EQ(world.find("Root"), nullptr);
  world.frame(1 / 60.f);  // nothing freed may be touched again (ASan)
  EXPECT_EQ(journal(), (Journal{"Part.disable", "Part.destroy", "Sibling.disable",
                                "Sibling.destroy", "Root.disable", "Root.destroy"}));
}

// A hook that leaves something behind as it goes (a puff of dust where an item was).
class LeavesDebris : public Recorder {
 public:
  void onDestroy() override {
    Recorder::onDestroy();
    for (int i = 0; i < 16; ++i) world().createObject("Debris")->addComponent<Recorder>();
  }
};

TEST_F(Lifecycle, ObjectsMadeWhileTheWorldEndsAreDestroyedWithTheirHooks) {
  {
    World ending;
    ending.createObject("Item")->addComponent<LeavesDebris>();
    Recorder::recordUpdates = false;
    journal().clear();
  }
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "Debris.destroy"), 16);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldTransform) {
  Object* a = world.createObject("A");
  a->setLocalPosition({100, 50, 0});
  a->setLocalRotation({0, 0, 90});
  a->setLocalScale({2, 2, 1});
  Object* b = world.createObject("B");
  b->setLocalPosition({10, 20, 0});
  b->setParent(a, true);
  Vec3 p = b->position();
  EXPECT_NEAR(p.x, 10, 1e-3);
  EXPECT_NEAR(p.y, 20, 1e-3);
  EXPECT_NEAR(b->rotation().z, 0, 1e-3);
  EXPECT_NEAR(b->lossyScale().x, 1, 1e-4);
  // A child's local offset is rotated and scaled by its parent.
  b->setLocalPosition({10, 0, 0});
  EXPECT_NEAR(b->position().x, 100, 1e-3);
  EXPECT_NEAR(b->position().y, 70, 1e-3);

  b->setParent(a, false);  // no change: same parent
  Object* c = world.createObject("C", b);
  c->setParent(nullptr, false);
  EXPECT_EQ(c->parent(), nullptr);
  a->setParent(c);  // fine
  b->setParent(b);  // refused: an object cannot be its own parent
  EXPECT_EQ(b->parent(), a);
  c->setParent(b);  // refused: b is below c
  EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(Lifecycle, ReparentingUnderADestroyedObjectIsRefused) {
  Object* gone = world.createObject("Gone");
  Object* item = world.createObject("Item");
  Object* lost = world.createObject("Lost");
  world.destroyNow(gone);
  world.destroyNow(lost);
  item->setParent(gone);  // a raw pointer kept past the destruction
  lost->setParent(item);
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_TRUE(item->children().empty());
  world.frame(1 / 60.f);  // frees Gone and Lost; Item must not point at either (ASan)
  EXPECT_EQ(world.find("Item"), item);
  EXPECT_EQ(item->position(), (Vec3{0, 0, 0}));
}

TEST_F(Lifecycle, InactiveParentHidesChildrenAndSiblingOrderIsKept) {
  Object* root = world.createObject("R");
  Object* x = world.createObject("X", root);
  Object* y = world.createObject("Y", root);
  root->setActive(false);
  EXPECT_FALSE(y->activeInHierarchy());
  EXPECT_TRUE(y->activeSelf());
  root->setActive(true);
  EXPECT_TRUE(y->activeInHierarchy());
  y->setSiblingIndex(0);
  EXPECT_EQ(root->child(0), y);
  EXPECT_EQ(x->siblingIndex(), 1u);
  x->setAsLastSibling();
  EXPECT_EQ(root->children().back(), x);
}

TEST_F(Lifecycle, HandlesOfDestroyedTargetsStayNullWhenSlotsAreReused) {
  Object* a = world.createObject("A");
  auto* comp = a->addComponent<Recorder>();
  Handle<Object> objectHandle = a;
  Handle<Recorder> componentHandle = comp;
  world.destroy(a);
  world.flushDestroyed();
  for (int i = 0; i < 10; ++i) world.createObject("new")->addComponent<Recorder>();
  EXPECT_FALSE(objectHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(componentHandle.get(), nullptr);
}

TEST_F(Lifecycle, FindsComponentsAcrossTheScene) {
  Object* a = world.createObject("A");
  Object* b = world.createObject("B", a);
  auto* first = b->addComponent<Recorder>();
  auto* second = world.createObject("C")->addComponent<Recorder>();
  EXPECT_EQ(world.findComponent<Recorder>(), first);
  first->setEnabled(false);
  EXPECT_EQ(world.findActiveComponent<Recorder>(), second);
  a->setActive(false);
  EXPECT_EQ(world.findComponent<Recorder>(), second);
  EXPECT_EQ(world.findComponent<Recorder>(true), first);
  EXPECT_EQ(world.findComponents<Recorder>(true).size(), 2u);
  EXPECT_EQ(b->getComponentInParent<Recorder>(), first);
}

}  // namespace
}  // namespace hw
