// A decor helper that hands one looping rotation of its object to the table-driven tween runner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_table.h"

namespace hw {

class Registry;

class RotateTweenHelper : public Component {
 public:
  enum class ToTransform { RotateTo = 0, RotateFrom = 1 };

  tween::table::EaseType EaseType = tween::table::EaseType::linear;
  tween::table::LoopType loopType = tween::table::LoopType::none;
  ToTransform toTransform = ToTransform::RotateTo;
  Vec3 EndingRotation{0, 0, 0};  // degrees; all three angles are set
  float time = 1;
  float delay = 0;

  // Start: one rotation to (or from) EndingRotation.
  void start() override;
};

void registerRotateTweenHelper(Registry& r);

}  // namespace hw
