// A decor helper that hands one looping scale of its object to the table-driven tween runner.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_table.h"

namespace hw {

class Registry;

class ScaleTweenHelper : public Component {
 public:
  enum class ToTransform { ScaleTo = 0, ScaleFrom = 1 };

  tween::table::EaseType EaseType = tween::table::EaseType::linear;
  tween::table::LoopType loopType = tween::table::LoopType::none;
  ToTransform toTransform = ToTransform::ScaleTo;
  Vec3 EndPoint{0, 0, 0};  // only x and y are used: a scale never touches z
  float time = 1;
  float delay = 0;

  // Start: one scale to (or from) EndPoint.
  void start() override;
  // The scale the object had before its hint began: where a stopped hint puts it back, so a
  // finished step button does not stay frozen mid-pulse, looking like the current one.
  Vec3 restScale() const { return restScale_; }
  bool started() const { return started_; }

 private:
  Vec3 restScale_{1, 1, 1};
  bool started_ = false;
};

void registerScaleTweenHelper(Registry& r);

}  // namespace hw
