// A decor helper that hands one looping move of its object to the table-driven tween runner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_table.h"

namespace hw {

class Registry;

class MoveTweenHelper : public Component {
 public:
  enum class ToTransform { MoveTo = 0, MoveFrom = 1 };

  tween::table::EaseType EaseType = tween::table::EaseType::linear;
  tween::table::LoopType loopType = tween::table::LoopType::none;
  ToTransform toTransform = ToTransform::MoveTo;
  Vec3 EndPoint{0, 0, 0};  // only x and y are used: a move never touches z
  float time = 1;
  float delay = 0;
  // Starts nothing at start; the scene may run PlayTweenForOnce instead.
  bool playOnce = false;
  // EndPoint is in the parent's units (true) or the world's (false).
  bool islocal = false;

  // Process-wide: cleared by the first move helper that is stepped while it is set.
  static inline bool playTweenForOnce = true;

  // Start: one move to (or from) EndPoint, unless playOnce.
  void start() override;
  // The one-time check of the process-wide flag.
  void update() override;
  // A one-shot there-and-back: a move to (or from) EndPoint without loops, then, `time`
  // seconds after it ends, a move of the same kind back to where the object was when called.
  void PlayTweenForOnce();

 private:
  tween::table::Args args(Vec3 to, bool looping) const;
};

void registerMoveTweenHelper(Registry& r);

}  // namespace hw
