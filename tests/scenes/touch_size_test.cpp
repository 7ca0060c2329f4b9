// Every scene of the build list sized for a child's finger: every button is at least
// kMinTouchSize (160 reference units) across and high, and every draggable piece is picked up
// anywhere within a square at least that big around it.
//
// Buttons are checked in every object, active or not (panels and popups that open later), by
// the rectangle a press hits: their own graphic. A piece's press area is its collider's shape
// together with its press square (Collider::pressSize, set when the piece starts), so pieces
// that wait in closed popups are brought on stage first, as the game does when it opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "game/interaction/draggable_item.h"
#include "game/shell/shell_statics.h"
#include "support/test_content.h"

namespace hw {
namespace {

EngineConfig config() {
  return test::testConfig();
}

std::string size(const Rect& r) {
  return std::to_string(std::lround(r.width())) + " x " + std::to_string(std::lround(r.height()));
}

bool fingerSized(const Rect& r) {
  // Half a unit for rounding: a 160 authored size scaled by 1.0 may come out at 159.99.
  return r.width() >= kMinTouchSize - 0.5f && r.height() >= kMinTouchSize - 0.5f;
}

void buttons(const Object& o, std::vector<std::string>& out) {
  Graphic* g = o.getComponent<Graphic>();
  if (o.getComponent<Button>() && g && g->raycastTarget) {
    Rect r = boundsOf(g->worldCorners());
    if (!fingerSized(r)) out.push_back(o.path() + ": button " + size(r));
  }
  for (const Object* c : o.children()) buttons(*c, out);
}

// The world rectangle a press lands on the piece: its shape's bounds and its press square.
Rect pressArea(const Collider& collider) {
  GeometryKey key = geometryKeyOf(collider);
  Vec2 half = key.extents;  // a circle's radius both ways
  if (collider.shape() == Collider::Shape::Box) {
    // The bounds of the turned box.
    const float c = std::abs(std::cos(key.angle * 3.14159265f / 180)),
                s = std::abs(std::sin(key.angle * 3.14159265f / 180));
    half = {key.extents.x * c + key.extents.y * s, key.extents.x * s + key.extents.y * c};
  }
  half.x = std::max(half.x, collider.pressSize.x / 2);
  half.y = std::max(half.y, collider.pressSize.y / 2);
  return Rect::centred(key.centre, half * 2.f);
}

TEST(TouchSize, EveryButtonAndEveryPieceOfEverySceneFitsAChildsFinger) {
  std::map<int, std::string> scenes;
  {
    Runtime lister(config());
    ASSERT_TRUE(lister.scenes().readBuildList().empty());
    scenes = lister.scenes().buildList();
  }
  ASSERT_FALSE(scenes.empty());
  for (const auto& [index, file] : scenes) {
    SCOPED_TRACE("scene " + std::to_string(index) + " " + file);
    resetShellStatics();
    Runtime runtime(config());
    ASSERT_TRUE(runtime.boot(index));
    runtime.frame();
    World& world = runtime.world();
    std::vector<std::string> small;
    for (const Object* root : world.roots()) buttons(*root, small);

    // Pieces waiting in closed popups start when they are first shown.
    std::vector<DraggableItem*> pieces = world.findComponents<DraggableItem>(true);
    for (DraggableItem* piece : pieces)
      for (Object* o = &piece->object(); o; o = o->parent())
        if (!o->activeSelf()) o->setActive(true);
    runtime.frame();
    for (DraggableItem* piece : world.findComponents<DraggableItem>(true)) {
      const Collider* collider = piece->object().getComponent<Collider>();
      if (!collider) {
        small.push_back(piece->object().path() + ": a piece without a collider");
        continue;
      }
      Rect r = pressArea(*collider);
      if (!fingerSized(r))
        small.push_back(piece->object().path() + ": piece press area " + size(r));
    }
    std::ostringstream s;
    for (const std::string& line : small) s << "\n  scenes/" << file << ": " << line;
    EXPECT_TRUE(small.empty()) << "smaller than " << kMinTouchSize << " units:" << s.str();
  }
}

}  // namespace
}  // namespace hw
