// Every scene of the build list within a 4:3 tablet's reach: whatever a child must press or
// drag, and every place an item is dropped on, lies on screen with a margin to spare.
//
// Screens fit the 1080-unit height and show more or less at the sides, so a 4:3 tablet sees
// only x in ±720 of the 1920-wide layout. The safe rectangle is that, less 40 units all
// round (fingers, rounded corners), around the main camera. Checked are the rectangle of
// every Button (its own graphic and the one it shows itself with) and the bounds of every
// collider (the input captures whichever collider is under the finger; a trigger is where an
// item is dropped) — in every object, active or not, so that panels and popups that open
// later are checked where they are authored to open.
//
// Things placed elsewhere than where they are seen are checked where their manager shows
// them (their positions are put back afterwards):
// - a page of a sliding view (the kitchen's KitchenManager.Scenes, the quiz's
//   MiniGameManager.panels) waits off screen and slides in to local x 0;
// - the tree-cutting forest scrolls: trees 0-1 (and their logs) are offered with it at x 0,
//   trees 2-3 at -1000, trees 4-5 at -2200, and the chainsaw rests at its home of each stop
//   (local 500, 1600, 2750; y -200); the truck stops at local x 550 and a machine log slides
//   in to local x -500;
// - the garden's dustbin waits off the left edge and slides in to its entrance x; its machine
//   waits off the right edge, slides in to its entrance x and rests between cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime.h"
#include "engine/core/object.h"
#include "engine/input/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "game/levels/quiz/mini_game_manager.h"
#include "game/levels/rooms/garden_collision.h"
#include "game/levels/rooms/garden_manager.h"
#include "game/levels/rooms/kitchen_manager.h"
#include "game/levels/wood/wood_cutting_scene.h"
#include "game/shell/shell_statics.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// Around the main camera: ±720 across (4:3 at 1080 high) and ±540 high, less 40.
constexpr Rect kSafe{{-680, -500}, {680, 500}};

struct Offender {
  std::string path;
  std::string what;  // "button", "button picture", "collider"
  Rect box;          // world units
};

// The world bounds of the collider's shape, turned and scaled as the physics sees it.
Rect boundsOf(const Collider& collider) {
  GeometryKey key = geometryKeyOf(collider);
  if (collider.shape() == Collider::Shape::Circle)
    return Rect::centred(key.centre, key.extents * 2.f);
  std::array<Vec2, 4> corners;
  const Vec2 e = key.extents;
  const Vec2 local[4] = {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}};
  for (std::size_t i = 0; i < 4; ++i) corners[i] = key.centre + rotate(local[i], key.angle);
  return boundsOf(corners);
}

bool within(const Rect& box, const Rect& safe) {
  return box.min.x >= safe.min.x && box.max.x <= safe.max.x && box.min.y >= safe.min.y &&
         box.max.y <= safe.max.y;
}

// An object walked where it is shown: each placement's object moved to its local position.
struct Shown {
  Object* what;
  std::vector<std::pair<Object*, Vec3>> placements;
};

// Where the tree-cutting controller shows its forest's trees, its chainsaw, truck and machine
// logs.
void addWoodCutting(const WoodCuttingScene& level, std::vector<Shown>& out) {
  constexpr float kForestStop[] = {0, 0, -1000, -1000, -2200, -2200};
  constexpr float kChainsawHome[] = {500, 500, 1600, 1600, 2750, 2750};
  Object* forest = level.bg.get();
  auto at = [](Object* o, float x, std::optional<float> y = {}) {
    Vec3 p = o->localPosition();
    return std::pair<Object*, Vec3>{o, {x, y.value_or(p.y), p.z}};
  };
  for (std::size_t i = 0; i < level.treeCollider.size() && i < 6 && forest; ++i) {
    if (!level.treeCollider[i]) continue;
    out.push_back({&level.treeCollider[i]->object(), {at(forest, kForestStop[i])}});
    if (Object* saw = level.woodCutter.get(); saw && i % 2 == 0)
      out.push_back({saw, {at(forest, kForestStop[i]), at(saw, kChainsawHome[i], -200.f)}});
  }
  if (Object* truck = level.truck.get()) out.push_back({truck, {at(truck, 550)}});
  for (const Handle<Object>& log : level.machineLogs)
    if (log) out.push_back({log.get(), {at(log.get(), -500)}});
}

// Where the garden shows its dustbin (slid in) and its machine (slid in, and at rest).
void addGarden(const GardenManager& level, std::vector<Shown>& out) {
  auto at = [](Object* o, Vec2 p) {
    return std::pair<Object*, Vec3>{o, {p.x, p.y, o->localPosition().z}};
  };
  if (Object* bin = level.dustbin.get())
    out.push_back({bin, {at(bin, {GardenCollision::kEntranceX, bin->localPosition().y})}});
  if (Object* machine = level.machine.get()) {
    out.push_back(
        {machine, {at(machine, {GardenCollision::kMachineInX, machine->localPosition().y})}});
    out.push_back({machine, {at(machine, GardenCollision::kMachineRest.xy())}});
  }
}

class ReachCheck {
 public:
  explicit ReachCheck(World& world) : world_(world) {
    Vec2 eye = mainView(world).eye.xy();
    safe_ = {kSafe.min + eye, kSafe.max + eye};
    for (KitchenManager* pager : world.findComponents<KitchenManager>(true))
      for (const Handle<Object>& page : pager->Scenes)
        if (page) shownAtX0(*page);
    for (MiniGameManager* quiz : world.findComponents<MiniGameManager>(true))
      for (const Handle<Object>& panel : quiz->panels)
        if (panel) shownAtX0(*panel);
    for (WoodCuttingScene* level : world.findComponents<WoodCuttingScene>(true))
      addWoodCutting(*level, shown_);
    for (GardenManager* garden : world.findComponents<GardenManager>(true))
      addGarden(*garden, shown_);
    for (const Shown& s : shown_) elsewhere_.insert(s.what);
  }

  // Everything out of reach, the things above where they are shown.
  std::vector<Offender> run() {
    for (Object* root : world_.roots()) walk(*root, nullptr);
    for (const Shown& s : shown_) {
      std::vector<Vec3> authored;
      for (auto& [o, p] : s.placements) {
        authored.push_back(o->localPosition());
        o->setLocalPosition(p);
      }
      walk(*s.what, s.what);
      for (std::size_t i = s.placements.size(); i-- > 0;)
        s.placements[i].first->setLocalPosition(authored[i]);
    }
    return std::move(out_);
  }

 private:
  void shownAtX0(Object& page) {
    Vec3 p = page.localPosition();
    shown_.push_back({&page, {{&page, {0, p.y, p.z}}}});
  }
  void walk(Object& o, const Object* shownHere) {
    if (&o != shownHere && elsewhere_.count(&o)) return;  // walked where it is shown
    for (Button* button : o.getComponents<Button>()) {
      Graphic* own = o.getComponent<Graphic>();
      Graphic* shown = button->shownBy();
      if (own) check(o, "button", boundsOf(own->worldCorners()));
      if (shown && shown != own) check(o, "button picture", boundsOf(shown->worldCorners()));
    }
    for (Collider* collider : o.getComponents<Collider>())
      check(o, "collider", boundsOf(*collider));
    for (Object* child : o.children()) walk(*child, shownHere);
  }
  // One report per object and kind, however many of its places are out of reach.
  void check(const Object& o, const char* what, Rect box) {
    if (within(box, safe_)) return;
    for (const Offender& known : out_)
      if (known.path == o.path() && known.what == what) return;
    out_.push_back({o.path(), what, box});
  }

  World& world_;
  Rect safe_;
  std::vector<Shown> shown_;
  std::set<Object*> elsewhere_;
  std::vector<Offender> out_;
};

std::string describe(const std::string& file, const std::vector<Offender>& offenders) {
  std::ostringstream s;
  for (const Offender& o : offenders)
    s << "\n  " << file << ": " << o.path << ": " << o.what << " spans x ["
      << std::lround(o.box.min.x) << ", " << std::lround(o.box.max.x) << "] y ["
      << std::lround(o.box.min.y) << ", " << std::lround(o.box.max.y)
      << "], the tablet's safe area x [" << kSafe.min.x << ", " << kSafe.max.x << "] y ["
      << kSafe.min.y << ", " << kSafe.max.y << "]";
  return s.str();
}

// Boots the scene and runs its first frame: the state a player first sees.
bool bootScene(Runtime& runtime, int index) {
  resetShellStatics();
  if (!runtime.boot(index)) return false;
  runtime.frame();
  return runtime.world().sceneIndex() == index;
}

TEST(SafeArea, EveryScenesButtonsItemsAndTargetsAreWithinATabletsReach) {
  std::map<int, std::string> scenes;
  {
    Runtime lister(test::testConfig());
    ASSERT_TRUE(lister.scenes().readBuildList().empty());
    scenes = lister.scenes().buildList();
  }
  ASSERT_FALSE(scenes.empty());
  for (const auto& [index, file] : scenes) {
    SCOPED_TRACE("scene " + std::to_string(index) + " " + file);
    Runtime runtime(test::testConfig());
    ASSERT_TRUE(bootScene(runtime, index));
    ReachCheck reach(runtime.world());
    std::vector<Offender> offenders = reach.run();
    EXPECT_TRUE(offenders.empty()) << describe("scenes/" + file, offenders);
  }
}

// The check on a scene of one case per object: what it must report and what it must not.
TEST(SafeArea, TheCheckReportsWhatATabletCannotReachAndOnlyThat) {
  Runtime runtime(test::testConfig("safe_area"));
  ASSERT_TRUE(bootScene(runtime, 0));
  std::set<std::string> reported;
  for (const Offender& o : ReachCheck(runtime.world()).run())
    reported.insert(o.path + " " + o.what);

  struct Case {
    const char* entry;
    bool out;
  };
  const Case cases[] = {
      {"Canvas/Reached button", false},
      {"Canvas/PastTheRightEdge button", true},
      {"Canvas/Panel/ClosedPanelsButtonTooHigh button", true},
      {"Canvas/PictureTooLow button", false},
      {"Canvas/PictureTooLow button picture", true},
      {"Canvas/Scaled/DisabledItemTooLow collider", true},
      {"Canvas/TurnedItemReached collider", false},
      {"Canvas/TargetPastTheLeftEdge collider", true},
      {"Canvas/Pages/Shown/ItemReached collider", false},
      {"Canvas/Pages/Waiting/ItemReachedOnceShown collider", false},
      {"Canvas/Pages/Waiting/ItemPastTheEdgeOnceShown collider", true},
      {"Canvas/Forest/TreeReached collider", false},
      {"Canvas/Forest/TreeReachedOnceScrolled collider", false},
      {"Canvas/Forest/TreePastTheEdgeOnceScrolled collider", true},
      {"Canvas/Lane/TruckReachedWhereItStops collider", false},
      {"Canvas/Slides/BinReachedOnceIn collider", false},
      {"Canvas/Slides/MachineTooLowAtRest collider", true},
  };
  for (const Case& c : cases) EXPECT_EQ(reported.count(c.entry), c.out ? 1u : 0u) << c.entry;
  std::size_t expected =
      std::count_if(std::begin(cases), std::end(cases), [](auto& c) { return c.out; });
  EXPECT_EQ(reported.size(), expected) << "nothing else is reported";

  Object* waiting = runtime.world().find("Canvas/Pages/Waiting");
  ASSERT_NE(waiting, nullptr);
  EXPECT_FLOAT_EQ(waiting->localPosition().x, -1800) << "the page is put back";
  EXPECT_FLOAT_EQ(runtime.world().find("Canvas/Forest")->localPosition().x, 0);
  EXPECT_FLOAT_EQ(runtime.world().find("Canvas/Lane/TruckReachedWhereItStops")->localPosition().x,
                  2000);
  Object* machine = runtime.world().find("Canvas/Slides/MachineTooLowAtRest");
  ASSERT_NE(machine, nullptr);
  EXPECT_FLOAT_EQ(machine->localPosition().x, 1600) << "the machine is put back";
}

}  // namespace
}  // namespace hw
