// The real crane and car-drive scenes as authored: the references, counts and starting states
// the crane's manager relies on, the trees on the car drive's car where the crane puts them,
// the crane's stops and the car's load within a tablet's width and the cars' exits past a long
// phone's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/input/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/levels/wood/car_move.h"
#include "game/levels/wood/wood_loading_manager.h"
#include "game/shell/setting_controller.h"
#include "support/real_scene.h"

namespace hw {
namespace {

constexpr int kCarDriveScene = 4;
constexpr int kCraneScene = 6;
constexpr float kTabletHalfWidth = 720;  // 4:3 at 1080 high
constexpr float kPhoneHalfWidth = 1170;  // 19.5:9 at 1080 high
using M = WoodLoadingManager;

class CraneScenes : public test::RealScene {
 protected:
  float eyeX() { return mainView(world()).eye.x; }
  // Moves the object to local x for a look, then puts it back.
  std::pair<float, float> spanAtLocalX(Object& o, float x) {
    Vec3 authored = o.localPosition();
    o.setLocalPosition({x, authored.y, authored.z});
    auto span = test::drawnSpan(o);
    o.setLocalPosition(authored);
    return span;
  }
};

TEST_F(CraneScenes, TheCraneLevelHoldsWhatItsManagerReliesOn) {
  ASSERT_TRUE(boot(kCraneScene));
  std::vector<M*> managers = world().findComponents<M>(true);
  ASSERT_EQ(managers.size(), 1u);
  M& m = *managers[0];
  ASSERT_TRUE(m.Crane && m.CraneOpen && m.Car && m.down && m.next && m.Ribbons && m.smoke);
  EXPECT_EQ(m.Counter, 0);

  ASSERT_EQ(m.Trees.size(), static_cast<std::size_t>(M::kTrees));
  std::set<Object*> trees;
  for (const Handle<Object>& tree : m.Trees) {
    ASSERT_TRUE(tree);
    trees.insert(tree.get());
    EXPECT_FALSE(tree->isDescendantOf(m.Crane.get()) || tree->isDescendantOf(m.Car.get()))
        << tree->path() << ": on the pile at the start";
  }
  EXPECT_EQ(trees.size(), static_cast<std::size_t>(M::kTrees)) << "six different trees";

  ASSERT_NE(m.CraneOpen->getComponent<Image>(), nullptr);
  EXPECT_FALSE(m.CraneOpen->getComponent<Image>()->enabled()) << "shown at the first pick-up";
  EXPECT_TRUE(m.CraneOpen->isDescendantOf(m.Crane.get())) << "it travels with the claw";
  EXPECT_EQ(m.Crane->localPosition().x, M::kHomeX) << "grabs every tree at one x";
  EXPECT_EQ(m.Crane->localPosition().y, M::kUpY);
  EXPECT_EQ(m.Crane->parent(), m.Trees[0]->parent()->parent())
      << "the pile and the crane share the units of the crane's moves";

  ASSERT_NE(m.down->getComponent<Button>(), nullptr);
  EXPECT_TRUE(test::anyButtonCalls(*m.down, "WoodLoadingManager.Down"));
  ASSERT_NE(m.down->getComponent<ScaleTweenHelper>(), nullptr);
  EXPECT_FALSE(m.next->activeSelf());
  EXPECT_TRUE(test::anyButtonCalls(*m.next, "WoodLoadingManager.Nextbtn"));
  EXPECT_TRUE(m.smoke->object().isDescendantOf(m.Car.get())) << "the smoke leaves with the car";

  std::vector<SettingController*> pause = world().findComponents<SettingController>(true);
  ASSERT_EQ(pause.size(), 1u) << "the level's pause";
  EXPECT_FALSE(pause[0]->settingPanel->activeSelf());
}

// The crane grabs at x -100 and places at x 459 of its parent; a tablet must see both, with
// the tree it carries, and the load on the car; the car's exit to local x 1500 must take all
// of it off the widest phone before the next scene opens.
TEST_F(CraneScenes, TheCranesStopsAreSeenOnATabletAndTheCarLeavesAPhone) {
  ASSERT_TRUE(boot(kCraneScene));
  M& m = *world().findComponent<M>(true);
  float eye = eyeX();
  for (float x : {M::kHomeX, M::kOverCarX}) {
    auto [lo, hi] = spanAtLocalX(*m.Crane, x);
    auto [treeLo, treeHi] = test::drawnSpan(*m.Trees[0]);
    float w = treeHi - treeLo;
    Vec3 at = m.Crane->parent()->localToWorld({x, 0, 0});
    EXPECT_GE(std::min(lo, at.x - w / 2) - eye, -kTabletHalfWidth) << "crane at x " << x;
    EXPECT_LE(std::max(hi, at.x + w / 2) - eye, kTabletHalfWidth) << "crane at x " << x;
  }
  auto [carLo, carHi] = test::drawnSpan(*m.Car);
  EXPECT_GE(carLo - eye, -kTabletHalfWidth);
  EXPECT_LE(carHi - eye, kTabletHalfWidth);
  auto [outLo, outHi] = spanAtLocalX(*m.Car, M::kCarOutX);
  EXPECT_GT(outLo - eye, kPhoneHalfWidth)
      << "the car at its exit spans x " << outLo << ".." << outHi;
}

TEST_F(CraneScenes, TheCarDriveCarriesTheCranesLoadAndLeavesAPhone) {
  ASSERT_TRUE(boot(kCarDriveScene));
  std::vector<CarMove*> drives = world().findComponents<CarMove>(true);
  ASSERT_EQ(drives.size(), 1u);
  CarMove& drive = *drives[0];
  ASSERT_TRUE(drive.Car && drive.Smoke);
  EXPECT_TRUE(drive.Smoke->object().isDescendantOf(drive.Car.get()));

  // The six trees as the crane leaves them: each at its height, the last placed first.
  std::vector<float> heights;
  for (Object* child : drive.Car->children())
    if (child->getComponent<Image>() && child->name().rfind("Tree", 0) == 0) {
      EXPECT_EQ(child->localPosition().x, M::kOnCarX) << child->name();
      heights.push_back(child->localPosition().y);
    }
  EXPECT_EQ(heights, std::vector<float>(std::begin(M::kCarHeight), std::end(M::kCarHeight)));

  float eye = eyeX();
  auto [startLo, startHi] = test::drawnSpan(*drive.Car);
  EXPECT_GE(startLo - eye, -kTabletHalfWidth) << "the car starts in sight on a tablet";
  Vec3 authored = drive.Car->localPosition();
  drive.Car->setLocalPosition({CarMove::kOutX, authored.y, authored.z});
  auto [outLo, outHi] = test::drawnSpan(*drive.Car);
  drive.Car->setLocalPosition(authored);
  EXPECT_GT(outLo - eye, kPhoneHalfWidth)
      << "the car at its exit spans x " << outLo << ".." << outHi;
}


}  // namespace
}  // namespace hw
