// WholeOrHidden: listed objects cut by the screen's edge are hidden while their panel rests.
#include "game/decor/whole_or_hidden.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/ui/graphic.h"

namespace hw {
namespace {

// The horizontal extent of the graphics the object would draw if it were active: its own and
// those of its active children, enabled ones only.
void span(const Object& o, float& lo, float& hi) {
  for (const Graphic* g : o.getComponents<Graphic>())
    if (g->enabled())
      for (Vec2 corner : g->worldCorners()) {
        lo = std::min(lo, corner.x);
        hi = std::max(hi, corner.x);
      }
  for (const Object* child : o.children())
    if (child->activeSelf()) span(*child, lo, hi);
}

}  // namespace

bool WholeOrHidden::cutByEdge(const Object& item, float left, float right) const {
  float lo = 1e9f, hi = -1e9f;
  span(item, lo, hi);
  if (lo > hi) return false;  // draws nothing
  const bool inside = lo >= left && hi <= right, outside = hi <= left || lo >= right;
  return !inside && !outside;
}

void WholeOrHidden::update() {
  const Vec3 at = object().position();
  const bool moving = seen_ && at != lastPosition_;
  lastPosition_ = at;
  seen_ = true;
  std::erase_if(hidden_, [](const Handle<Object>& o) { return !o; });
  if (moving) {
    for (const Handle<Object>& o : hidden_) o->setActive(true);
    hidden_.clear();
    return;
  }
  const InputSystem* input = world().system<InputSystem>();
  if (!input) return;
  const ScreenSize screen = input->screenSize();
  const View view = mainView(world());
  const float half = view.height / 2 * screen.width / std::max(1, screen.height);
  const float left = view.eye.x - half, right = view.eye.x + half;
  for (const Handle<Object>& item : items) {
    if (!item) continue;
    const bool wasHidden = std::find(hidden_.begin(), hidden_.end(), item) != hidden_.end();
    if (!wasHidden && !item->activeSelf()) continue;  // the level's own doing
    const bool inView = std::abs(item->position().x - view.eye.x) <= ownStop;
    const bool cut = !inView && cutByEdge(*item, left, right);
    if (cut && !wasHidden) {
      item->setActive(false);
      hidden_.push_back(item);
    } else if (!cut && wasHidden) {
      item->setActive(true);
      std::erase(hidden_, item);
    }
  }
}

void registerWholeOrHidden(Registry& r) {
  r.add<WholeOrHidden>("WholeOrHidden")
      .field("items", &WholeOrHidden::items)
      .field("ownStop", &WholeOrHidden::ownStop);
}

}  // namespace hw
