// The real tree-cutting scene as authored: the counts, names, tags, starting states and
// references its controller and contact handlers rely on without checking them, each tree's
// cut clip with its events, and the resting places that must not touch (a chainsaw at home
// over the tree it waits for would cut it untouched; a log lying under the stopped truck would
// be loaded the moment it is offered).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/levels/wood/collision_handler_s1.h"
#include "game/levels/wood/drag_s1.h"
#include "game/levels/wood/wood_cutting_scene.h"
#include "game/shell/setting_panel.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// Boots the real scene through the fixture and checks it from two sides. The first three tests
// read the controller's references and follow them to the trees, logs, truck and machine logs,
// comparing states as they stand right after boot. The last two place the forest at each of its
// stops themselves and measure what results: drawn graphics against the screen edges, then
// collider boxes against each other. Each test asserts the boot result before it touches the
// controller, because level() dereferences what it finds.
constexpr int kTreeCuttingScene = 3;

struct Box {
  Vec2 min, max;
};
// World-space box of a collider, with its offset and size scaled by the object's accumulated
// scale: a size of 200 x 100 at scale 0.5 reaches 50 x 25 either side of the centre. Rotation is
// ignored, and the scale must be positive for min to stay below max. Whether the collider is
// enabled plays no part.
Box boxOf(const BoxCollider2D& c) {
  Vec3 s = c.object().lossyScale();
  Vec2 centre = c.object().position().xy() + Vec2{c.offset.x * s.x, c.offset.y * s.y};
  Vec2 half{c.size.x * s.x / 2, c.size.y * s.y / 2};
  return {centre - half, centre + half};
}
// Strict comparisons, so boxes that merely share an edge do not overlap: 0 to 10 and 10 to 20 are
// apart.
bool overlap(Box a, Box b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
const BoxCollider2D& box(const Object& o) {
  const auto* c = o.getComponent<BoxCollider2D>();
  EXPECT_NE(c, nullptr) << o.path();
  return *c;
}

class TreeCuttingScene : public test::RealScene {
 protected:
  TreeCuttingScene() { booted_ = boot(kTreeCuttingScene); }
  // The search takes in inactive objects too. The scene must hold a controller, which the first
  // test asserts before calling this.
  WoodCuttingScene& level() { return *world().findComponent<WoodCuttingScene>(true); }

  // Keeps the boot result because a constructor cannot use ASSERT macros; the tests assert it
  // first.
  bool booted_ = false;
};

TEST_F(TreeCuttingScene, SixTreesEachWithItsChainsawImageClipAndLog) {
  ASSERT_TRUE(booted_);
  ASSERT_EQ(world().sceneName(), "tree_cutting");
  ASSERT_EQ(world().findComponents<WoodCuttingScene>(true).size(), 1u);
  WoodCuttingScene& c = level();
  // Fatal checks, since the loop below indexes both lists from 0 to 5.
  ASSERT_EQ(c.treeCollider.size(), 6u);
  ASSERT_EQ(c.cutLogCollider.size(), 6u);
  EXPECT_EQ(c.treeCounter, 0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("tree " + std::to_string(i));
    ASSERT_TRUE(c.treeCollider[i]);
    Object& tree = c.treeCollider[i]->object();
    EXPECT_TRUE(c.treeCollider[i]->isTrigger);
    EXPECT_EQ(c.treeCollider[i]->enabled(), i == 0) << "only the first tree is offered";
    auto* handler = tree.getComponent<CollisionHandler_S1>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->mainScript.get(), &c);
    Object* saw = handler->myWoodCutter.get();
    ASSERT_NE(saw, nullptr);
    ASSERT_NE(saw->getComponent<Image>(), nullptr);
    EXPECT_FALSE(saw->getComponent<Image>()->enabled()) << "hidden while idle";
    // (A tree of a later stop is hidden while the forest rests: look in inactive parts too.)
    EXPECT_NE(saw->getComponentInChildren<ParticleSystem>(/*includeInactive=*/true), nullptr);
    ASSERT_NE(saw->getComponent<ScaleTweenHelper>(), nullptr);
    EXPECT_FALSE(saw->getComponent<ScaleTweenHelper>()->enabled());

    // The cut clip: each event once, AnimationComplete exactly once and at its end.
    auto* animator = tree.getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->playOnAwake);
    ASSERT_FALSE(animator->clips.empty());
    const AnimationClip& clip = animator->clips[0];
    EXPECT_FALSE(clip.loop);
    // Counting by method name catches a missing event (0) as well as a doubled one (2).
    for (const char* event :
         {"PlaySound", "StopSound", "ChangeCutterChildPos", "AnimationComplete"})
      EXPECT_EQ(std::count_if(clip.events.begin(), clip.events.end(),
                              [&](const AnimationEvent& e) { return e.method == event; }),
                1)
          << event;
    // The other events must come strictly before the end, so none shares its moment with
    // AnimationComplete.
    for (const AnimationEvent& e : clip.events)
      if (e.method == "AnimationComplete") {
        EXPECT_FLOAT_EQ(e.time, clip.length);
      } else {
        EXPECT_LT(e.time, clip.length) << e.method;
      }

    ASSERT_TRUE(c.cutLogCollider[i]);
    Object& log = c.cutLogCollider[i]->object();
    EXPECT_TRUE(log.isDescendantOf(&tree)) << "entry i is tree i's log";
    EXPECT_EQ(log.tag(), "CutLog");
    EXPECT_FALSE(c.cutLogCollider[i]->enabled());
    EXPECT_NE(log.getComponent<Drag_S1>(), nullptr);
    EXPECT_NE(log.getComponent<Animator>(), nullptr);
    EXPECT_NE(log.getComponent<Image>(), nullptr);
  }
  Object* saw = c.woodCutter.get();
  ASSERT_NE(saw, nullptr);
  ASSERT_NE(saw->getComponent<Drag_S1>(), nullptr);
  // The draggable saw must point at the very object that tree 0's handler holds, not just at one
  // like it.
  EXPECT_EQ(saw->getComponent<Drag_S1>()->myIndicator.get(),
            c.treeCollider[0]->object().getComponent<CollisionHandler_S1>()->myWoodCutter.get());
  EXPECT_FALSE(box(*saw).enabled()) << "not to be picked up while it slides in";
  ASSERT_NE(c.logParent.get(), nullptr);
}

TEST_F(TreeCuttingScene, TheTruckItsLoadAndThePanelsStartAsTheControllerExpects) {
  ASSERT_TRUE(booted_);
  WoodCuttingScene& c = level();
  Object* truck = c.truck.get();
  ASSERT_NE(truck, nullptr);
  EXPECT_FALSE(truck->activeSelf());
  EXPECT_EQ(truck->name(), "Truck");
  EXPECT_GE(truck->children().size(), 9u) << "child 8 is the tailgate";
  ASSERT_NE(truck->getComponent<CollisionHandler_S1>(), nullptr);
  // The truck shares the trees' handler class but, unlike them, has no cutter set.
  EXPECT_EQ(truck->getComponent<CollisionHandler_S1>()->myWoodCutter.get(), nullptr);
  EXPECT_TRUE(box(*truck).isTrigger);
  ASSERT_GE(c.truckTyre.size(), 2u);
  for (int t = 0; t < 2; ++t) EXPECT_TRUE(c.truckTyre[t] && c.truckTyre[t]->isDescendantOf(truck));
  ASSERT_EQ(c.truckLogs.size(), 6u);
  for (const Handle<Object>& slot : c.truckLogs) {
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->isDescendantOf(truck));
    ASSERT_NE(slot->getComponent<Image>(), nullptr) << slot->path();
    EXPECT_FALSE(slot->getComponent<Image>()->enabled()) << slot->path();
  }

  for (Object* o : {c.roadScene.get(), c.nextBtn.get(), c.levelCompletePanel.get()}) {
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf()) << o->path();
  }
  ASSERT_TRUE(c.fader);
  EXPECT_FALSE(c.fader->object().activeSelf());
  EXPECT_EQ(c.fader->color().a, 0);
  ASSERT_TRUE(c.particleObj);
  // Without this check an empty parent would let the loop below pass with nothing tested.
  ASSERT_FALSE(c.particleObj->children().empty());
  for (Object* effect : c.particleObj->children())
    EXPECT_NE(effect->getComponent<ParticleSystem>(), nullptr) << effect->path();
  ASSERT_TRUE(c.settingPopup);
  EXPECT_NE(c.settingPopup->getComponent<SettingPanel>(), nullptr);
  EXPECT_GT(c.truckSpeed, 100) << "layout units per second";

  EXPECT_TRUE(test::anyButtonCalls(*c.nextBtn, "WoodCuttingScene.NextBtnClicked"));
}

TEST_F(TreeCuttingScene, TheFactoryGroupIsCompleteButInactive) {
  ASSERT_TRUE(booted_);
  WoodCuttingScene& c = level();
  ASSERT_FALSE(c.machineLogs.empty());
  for (const Handle<Object>& log : c.machineLogs) {
    ASSERT_TRUE(log);
    // Asks about the hierarchy, so a log that is itself active passes as long as a parent is
    // inactive.
    EXPECT_FALSE(log->activeInHierarchy()) << log->path();
    EXPECT_EQ(log->tag(), "MachineLog");
    ASSERT_NE(log->getComponent<Drag_S1>(), nullptr);
    EXPECT_NE(log->getComponent<Drag_S1>()->myIndicator.get(), nullptr) << "the take step needs it";
    ASSERT_GE(log->children().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const Image* piece = log->child(i)->getComponent<Image>();
      ASSERT_NE(piece, nullptr) << log->child(i)->path();
      EXPECT_FALSE(piece->enabled());
    }
  }
  // Handlers of this class also sit on the trees and the truck, so the machine's one is picked out
  // by its object name.
  std::vector<CollisionHandler_S1*> machine;
  for (CollisionHandler_S1* h : world().findComponents<CollisionHandler_S1>(true))
    if (h->object().name() == "LogPosition") machine.push_back(h);
  ASSERT_EQ(machine.size(), 1u);
  EXPECT_EQ(machine[0]->mainScript.get(), &c);
}

// At each stop of the forest, on a tablet, a 16:9 screen and a long phone, what is drawn of
// the trees is whole: a tree of another stop is either wholly off screen or hidden, never
// cut by the edge; the stop's own two trees show.
TEST_F(TreeCuttingScene, AtEveryStopNoTreeIsDrawnCutByTheScreenEdge) {
  ASSERT_TRUE(booted_);
  Object& forest = *level().bg;
  InputSystem& input = *world().system<InputSystem>();
  const float stops[] = {0, -1000, -2200};
  for (ScreenSize screen :
       {ScreenSize{1024, 768}, ScreenSize{1920, 1080}, ScreenSize{2340, 1080}}) {
    input.setScreenSize(screen);
    // Half the visible width when the view is 1080 units high, with x = 0 in the middle: 720 for
    // 1024x768, 960 for 1920x1080, 1170 for 2340x1080.
    const float half = 540.f * screen.width / screen.height;
    for (int stop = 0; stop < 3; ++stop) {
      SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << ", stop " << stop);
      Vec3 at = forest.localPosition();
      forest.setLocalPosition({stops[stop], at.y, at.z});
      runtime().frame();  // it moved: everything shows
      runtime().frame();  // at rest
      for (int t = 0; t < 6; ++t) {
        const Object& tree = level().treeCollider[t]->object();
        // Two trees per stop by integer division: 0 and 1 at stop 0, 2 and 3 at stop 1, 4 and 5 at
        // stop 2.
        if (t / 2 == stop) {
          EXPECT_TRUE(tree.activeInHierarchy()) << tree.path();
        }
        std::vector<Graphic*> graphics;
        tree.getComponentsInChildren<Graphic>(graphics);
        // The limits start inverted, so lo stays above hi when no visible graphic contributes a
        // corner.
        float lo = 1e9f, hi = -1e9f;
        for (Graphic* g : graphics)
          if (g->isVisible())
            for (Vec2 c : g->worldCorners()) {
              lo = std::min(lo, c.x);
              hi = std::max(hi, c.x);
            }
        if (lo > hi) continue;  // nothing drawn
        // Wholly inside, wholly left or wholly right. With half = 960, a span of 960 to 1100
        // passes as off screen, while 900 to 1000 straddles the edge and fails.
        EXPECT_TRUE((lo >= -half && hi <= half) || hi <= -half || lo >= half)
            << tree.path() << " is drawn from x " << lo << " to " << hi;
      }
    }
  }
}

TEST_F(TreeCuttingScene, NothingRestsOnWhatItWouldSetOff) {
  ASSERT_TRUE(booted_);
  WoodCuttingScene& c = level();
  Object& forest = *c.bg;
  Object& saw = *c.woodCutter;
  // Indexed by tree here, so each stop's position appears twice.
  const float stops[] = {0, 0, -1000, -1000, -2200, -2200};
  for (int i = 0; i < 6; ++i) {
    forest.setLocalPosition({stops[i], 0, 0});
    // The saw waits for tree i at the home given for the tree before it, so tree 0 asks for
    // homeFor(-1) and tree 5 for homeFor(4).
    saw.setLocalPosition({CollisionHandler_S1::homeFor(i - 1), CollisionHandler_S1::kHomeY, 0});
    // No frame runs after the moves; the boxes come straight from the transforms just set. Trees 1
    // to 5 still have their colliders disabled and are measured all the same.
    EXPECT_FALSE(overlap(boxOf(box(saw)), boxOf(box(c.treeCollider[i]->object()))))
        << "the chainsaw at home over tree " << i;
  }
  // Only x changes, keeping the authored height. The truck is still inactive, which does not
  // matter to a box computed from its transform.
  c.truck->setLocalPosition({550, c.truck->localPosition().y, 0});
  for (int i = 0; i < 6; ++i) {
    forest.setLocalPosition({stops[i], 0, 0});
    EXPECT_FALSE(overlap(boxOf(box(c.cutLogCollider[i]->object())), boxOf(box(*c.truck))))
        << "log " << i << " under the stopped truck";
  }
}

}  // namespace
}  // namespace hw
