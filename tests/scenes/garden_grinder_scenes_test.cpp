// The real garden and grinder scenes as authored: the counts, names, references and starting
// states their rules rely on (a level whose trash count or names were off would never end),
// the hint images that take no presses, and the bin's, the machine's and the fed logs' places
// off the widest phone's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/decor/rotate_tween_helper.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/cutting_collision.h"
#include "game/levels/rooms/cutting_manager.h"
#include "game/levels/rooms/garden_collision.h"
#include "game/levels/rooms/garden_manager.h"
#include "game/shell/setting_controller.h"
#include "support/real_scene.h"

namespace hw {
namespace {

constexpr int kGardenScene = 2;
constexpr int kGrinderScene = 10;
// Past this, nothing is seen on the longest phones (19.5:9 shows ±1170; leave room for more).
constexpr float kOffScreenX = 1300;

bool contains(const std::string& s, const char* word) {
  return s.find(word) != std::string::npos;
}

// The span with the object moved for a look (world x, or local position), then put back.
std::pair<float, float> spanAtWorldX(Object& o, float x) {
  Vec3 authored = o.position();
  o.setPosition({x, authored.y, authored.z});
  auto span = test::drawnSpan(o);
  o.setPosition(authored);
  return span;
}

Collider& colliderOf(Object& o) {
  Collider* c = o.getComponent<Collider>();
  EXPECT_NE(c, nullptr) << o.path();
  return *c;
}

bool takesPresses(Object& o) {
  Image* image = o.getComponent<Image>();
  return image && image->raycastTarget;
}

class GardenScenes : public test::RealScene {
 protected:
  float eyeX() { return mainView(world()).eye.x; }
};

TEST_F(GardenScenes, TheGardenHoldsWhatItsRulesRelyOn) {
  ASSERT_TRUE(boot(kGardenScene));
  std::vector<GardenManager*> managers = world().findComponents<GardenManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  GardenManager& m = *managers[0];
  ASSERT_TRUE(m.dustbin && m.machine && m.CutScene && m.CleanPanel && m.CuttingPanel && m.Nextbtn &&
              m.setting && m.Text && m.Ribbons && m.poof);

  // The bin: its count is the number of pieces, or the clean-up never ends.
  EXPECT_EQ(m.dustbin->name(), "DustBin");
  GardenCollision* bin = m.dustbin->getComponent<GardenCollision>();
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->CompleteCounter, static_cast<int>(m.trash.size()));
  EXPECT_EQ(m.trash.size(), 6u);
  EXPECT_TRUE(colliderOf(*m.dustbin).isTrigger);
  EXPECT_FALSE(colliderOf(*m.dustbin).enabled()) << "until it has slid in";
  std::set<std::string> names;
  for (const Handle<Object>& piece : m.trash) {
    ASSERT_TRUE(piece);
    SCOPED_TRACE(piece->path());
    names.insert(piece->name());
    EXPECT_TRUE(contains(piece->name(), "Trash"));
    Drag* drag = piece->getComponent<Drag>();
    ASSERT_NE(drag, nullptr);
    EXPECT_FALSE(drag->ind) << "an idle item hides its ind every frame";
    EXPECT_FALSE(colliderOf(*piece).enabled());
    ScaleTweenHelper* pulse = piece->getComponent<ScaleTweenHelper>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
  }
  EXPECT_EQ(names.size(), m.trash.size()) << "six different pieces";

  EXPECT_EQ(m.machine->name(), "Machine");
  ASSERT_NE(m.machine->getComponent<Drag>(), nullptr);
  EXPECT_FALSE(m.machine->getComponent<Drag>()->ind);
  EXPECT_FALSE(colliderOf(*m.machine).enabled());
  EXPECT_EQ(m.machine->parent(), m.CuttingPanel.get()) << "its moves are in the panel's units";

  // Each cut hides child 0 (upper) or child 3 (centre) of its target's parent: the rings.
  const Handle<Object>* upperRings[] = {&m.upperInd1, &m.UpperInd2, &m.UpperInd3};
  const Handle<Object>* centreRings[] = {&m.Ind1, &m.Ind2, &m.Ind3};
  ASSERT_EQ(m.upper.size(), 3u);
  ASSERT_EQ(m.Center.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    Object& top = *m.upper[k];
    Object& branch = *m.Center[k];
    SCOPED_TRACE(top.path());
    EXPECT_TRUE(contains(top.name(), "upper"));
    EXPECT_TRUE(contains(branch.name(), "Center"));
    for (Object* target : {&top, &branch}) {
      EXPECT_NE(target->getComponent<GardenCollision>(), nullptr) << target->path();
      EXPECT_TRUE(colliderOf(*target).isTrigger) << target->path();
      EXPECT_FALSE(colliderOf(*target).enabled()) << target->path();
    }
    ASSERT_NE(top.parent(), nullptr);
    EXPECT_EQ(top.parent()->child(0), upperRings[k]->get());
    EXPECT_EQ(branch.parent()->child(3), centreRings[k]->get());
    for (const Handle<Object>* ring : {upperRings[k], centreRings[k]}) {
      EXPECT_FALSE((*ring)->activeSelf()) << (*ring)->path();
      EXPECT_FALSE(takesPresses(**ring)) << (*ring)->path();
    }
  }

  Image* wipe = m.CutScene->getComponent<Image>();
  ASSERT_NE(wipe, nullptr);
  EXPECT_EQ(wipe->imageType, ImageType::Filled) << "else its fill changes nothing";
  EXPECT_EQ(wipe->fillAmount(), 0);
  EXPECT_FALSE(wipe->raycastTarget);
  EXPECT_FALSE(takesPresses(*m.Text));
  EXPECT_FALSE(m.Nextbtn->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*m.Nextbtn, "GardenManager.NextScenewood"));
  EXPECT_TRUE(test::anyButtonCalls(*m.setting, "SettingController.SettingBtnClicked"))
      << "setting is the level's pause button";
  EXPECT_EQ(world().findComponents<SettingController>(true).size(), 1u);
}

// The bin waits beyond the left edge and leaves there; the machine waits beyond the right
// edge and leaves there: wholly off the longest phone each time.
TEST_F(GardenScenes, TheBinAndTheMachineComeAndGoBeyondAPhonesEdges) {
  ASSERT_TRUE(boot(kGardenScene));
  GardenManager& m = *world().findComponent<GardenManager>(true);
  float eye = eyeX();
  EXPECT_LT(test::drawnSpan(*m.dustbin).second - eye, -kOffScreenX) << "waiting";
  EXPECT_LT(spanAtWorldX(*m.dustbin, -GardenCollision::kExitX).second - eye, -kOffScreenX)
      << "gone";
  EXPECT_GT(test::drawnSpan(*m.machine).first - eye, kOffScreenX) << "waiting";
  EXPECT_GT(spanAtWorldX(*m.machine, GardenCollision::kExitX).first - eye, kOffScreenX) << "gone";
}

TEST_F(GardenScenes, TheGrinderHoldsWhatItsRuleReliesOn) {
  ASSERT_TRUE(boot(kGrinderScene));
  std::vector<CuttingManager*> managers = world().findComponents<CuttingManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  CuttingManager& m = *managers[0];
  ASSERT_TRUE(m.Grinder && m.next && m.Indicator && m.text);

  EXPECT_EQ(m.Grinder->name(), "Grinder");
  EXPECT_NE(m.Grinder->getComponent<CuttingCollision>(), nullptr);
  EXPECT_TRUE(colliderOf(*m.Grinder).isTrigger);
  std::vector<RotateTweenHelper*> spins;
  m.Grinder->getComponentsInChildren<RotateTweenHelper>(spins, true);
  ASSERT_EQ(spins.size(), 1u) << "its hint: the blade turning";
  EXPECT_NE(spins[0]->object().getComponent<TweenRunner>(), nullptr) << "turning from the start";

  ASSERT_EQ(m.Woods.size(), static_cast<std::size_t>(CuttingManager::kLogs));
  std::set<Object*> logs;
  for (const Handle<Object>& log : m.Woods) {
    ASSERT_TRUE(log);
    SCOPED_TRACE(log->path());
    logs.insert(log.get());
    EXPECT_TRUE(contains(log->name(), "Wood"));
    ASSERT_NE(log->getComponent<Drag>(), nullptr);
    EXPECT_FALSE(log->getComponent<Drag>()->ind);
    EXPECT_TRUE(colliderOf(*log).enabled());
    EXPECT_NE(log->child(0), nullptr) << "the end piece that tilts";
    EXPECT_EQ(log->parent(), m.Woods[0]->parent()) << "the feed's positions are in one space";
  }
  EXPECT_EQ(logs.size(), m.Woods.size());

  EXPECT_TRUE(m.Indicator->activeSelf()) << "the grinder's start shows it";
  EXPECT_FALSE(takesPresses(*m.Indicator));
  EXPECT_FALSE(takesPresses(*m.text));
  EXPECT_FALSE(m.next->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*m.next, "CuttingManager.NextScene"));
  EXPECT_EQ(world().findComponents<SettingController>(true).size(), 1u);
}

// A fed log's collider comes back at the end of every later feed: parked off screen, tilted
// as it leaves, it must be out of every finger's reach.
TEST_F(GardenScenes, FedLogsParkBeyondAPhonesLeftEdge) {
  ASSERT_TRUE(boot(kGrinderScene));
  CuttingManager& m = *world().findComponent<CuttingManager>(true);
  float eye = eyeX();
  for (const Handle<Object>& log : m.Woods) {
    Object& o = *log;
    Vec3 position = o.localPosition();
    Vec3 rotation = o.localRotation();
    o.setLocalPosition(CuttingCollision::kParked);
    o.setLocalRotation(CuttingCollision::kLogTilt);
    o.child(0)->setLocalRotation(CuttingCollision::kEndTilt);
    EXPECT_LT(test::drawnSpan(o).second - eye, -kOffScreenX) << o.path();
    o.setLocalPosition(position);
    o.setLocalRotation(rotation);
    o.child(0)->setLocalRotation({0, 0, 0});
  }
}

}  // namespace
}  // namespace hw
