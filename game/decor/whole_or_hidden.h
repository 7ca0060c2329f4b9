// Things shown whole or not at all: while the panel that carries them rests, each listed
// object that an edge of the screen would cut is hidden, so a child sees no half tree of a
// later stop at the side of a wide phone and reaches for it. While the panel moves (a scroll
// to the next stop) everything shows and slides in or out across the edge.
//
// Only what stands away from the middle can be hidden: an item whose position is within
// `ownStop` of the view's centre (the 4:3 width every stop keeps its own things in) belongs
// to the stop in view and always shows, even while a falling trunk reaches past the edge.
//
// On the panel's object (it must stay active). Hiding deactivates the listed object; only
// objects it hid itself are shown again, so what the level deactivates stays so.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class Registry;

class WholeOrHidden : public Component {
 public:
  std::vector<Handle<Object>> items;
  float ownStop = 720;

  void update() override;

 private:
  // Whether the screen's edge cuts what the object and its active parts draw.
  bool cutByEdge(const Object& item, float left, float right) const;

  Vec3 lastPosition_{0, 0, 0};
  bool seen_ = false;
  std::vector<Handle<Object>> hidden_;
};

void registerWholeOrHidden(Registry& r);

}  // namespace hw
