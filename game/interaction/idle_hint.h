// The hint hand of a level whose pieces are not tray slots (the chainsaw and the logs, the
// garden's machine): after `idleSeconds` of game time without a finger down it shows, moving
// from the thing to take to where it goes, again and again; a finger down hides it and starts
// the wait again; after a wrong move (`nudge`) it shows at once. The level says what it points
// at (`point`) as its phases change, and `clear`s it when there is nothing to show.
//
// On the hand's own object, with the hand's Image: the image is switched, not the object, so
// the wait goes on while the hand is hidden. A pause (time scale 0) holds the wait.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class Registry;

class IdleHint : public Component {
 public:
  float idleSeconds = 3;
  float travelSeconds = 1.2f;
  // Where the hand's object sits from the point it shows, so that its fingertip is there.
  Vec2 fingertip{50, -60};

  // From now on it shows the way from `from` to `to` (each object's world position).
  void point(Object& from, Object& to);
  void clear();
  void nudge();
  bool showing() const { return showing_; }
  Object* from() const { return from_.get(); }
  Object* to() const { return to_.get(); }

  void start() override;
  void update() override;

 private:
  void show();
  void hide();
  void travel();

  Handle<Object> from_, to_;
  float idle_ = 0;
  std::uint64_t pressesSeen_ = 0;
  bool showing_ = false;
};

void registerIdleHint(Registry& r);

}  // namespace hw
