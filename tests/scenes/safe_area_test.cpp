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
// The one thing placed elsewhere than where it is seen: a page of a sliding view (the
// kitchen's KitchenManager.Scenes, the quiz's MiniGameManager.panels) waits off screen and
// slides in to local x 0. Each page is checked there, where its manager shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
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
#include "game/levels/rooms/kitchen_manager.h"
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

class ReachCheck {
 public:
  explicit ReachCheck(World& world) : world_(world) {
    Vec2 eye = mainView(world).eye.xy();
    safe_ = {kSafe.min + eye, kSafe.max + eye};
    for (KitchenManager* pager : world.findComponents<KitchenManager>(true))
      for (const Handle<Object>& page : pager->Scenes)
        if (page) pages_.insert(page.get());
    for (MiniGameManager* quiz : world.findComponents<MiniGameManager>(true))
      for (const Handle<Object>& panel : quiz->panels)
        if (panel) pages_.insert(panel.get());
  }

  // Everything out of reach, pages where they are shown; their positions are put back.
  std::vector<Offender> run() {
    for (Object* root : world_.roots()) walk(*root, nullptr);
    for (Object* page : pages_) {
      Vec3 authored = page->localPosition();
      page->setLocalPosition({0, authored.y, authored.z});
      walk(*page, page);
      page->setLocalPosition(authored);
    }
    return std::move(out_);
  }

 private:
  void walk(Object& o, const Object* shownPage) {
    if (&o != shownPage && pages_.count(&o)) return;  // walked on its own
    for (Button* button : o.getComponents<Button>()) {
      Graphic* own = o.getComponent<Graphic>();
      Graphic* shown = button->shownBy();
      if (own) check(o, "button", boundsOf(own->worldCorners()));
      if (shown && shown != own) check(o, "button picture", boundsOf(shown->worldCorners()));
    }
    for (Collider* collider : o.getComponents<Collider>())
      check(o, "collider", boundsOf(*collider));
    for (Object* child : o.children()) walk(*child, shownPage);
  }
  void check(const Object& o, const char* what, Rect box) {
    if (!within(box, safe_)) out_.push_back({o.path(), what, box});
  }

  World& world_;
  Rect safe_;
  std::set<Object*> pages_;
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
  };
  for (const Case& c : cases) EXPECT_EQ(reported.count(c.entry), c.out ? 1u : 0u) << c.entry;
  std::size_t expected =
      std::count_if(std::begin(cases), std::end(cases), [](auto& c) { return c.out; });
  EXPECT_EQ(reported.size(), expected) << "nothing else is reported";

  Object* waiting = runtime.world().find("Canvas/Pages/Waiting");
  ASSERT_NE(waiting, nullptr);
  EXPECT_FLOAT_EQ(waiting->localPosition().x, -1800) << "the page is put back";
}

}  // namespace
}  // namespace hw
