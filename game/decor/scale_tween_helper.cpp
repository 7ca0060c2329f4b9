// ScaleTweenHelper: builds the named-argument table of its scale and hands it to the runner.
#include "game/decor/scale_tween_helper.h"

#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace hw {

namespace tt = tween::table;

// Remembers the object's local scale, then hands the runner one scale built from the authored
// fields. The remembered value and its flag are what restScale() and started() give to code that
// later stops the hint.
void ScaleTweenHelper::start() {
  // Has to come before the runner is called, or a scale already changed by the tween could be kept
  // as the rest scale.
  restScale_ = object().localScale();
  // Tells a recorded rest scale from the default of 1, 1, 1.
  started_ = true;
  tt::Args a{{"x", EndPoint.x},      {"y", EndPoint.y}, {"time", time},
             {"easetype", EaseType}, {"delay", delay},  {"looptype", loopType}};
  if (toTransform == ToTransform::ScaleFrom)
    tt::scaleFrom(object(), a);
  else
    tt::scaleTo(object(), a);
}

void registerScaleTweenHelper(Registry& r) {
  using H = ScaleTweenHelper;
  r.add<H>("ScaleTweenHelper")
      .enumField("EaseType", &H::EaseType, tt::easeTypeNames())
      .enumField("loopType", &H::loopType, tt::loopTypeNames())
      .enumField("toTransform", &H::toTransform,
                 {{"ScaleTo", H::ToTransform::ScaleTo}, {"ScaleFrom", H::ToTransform::ScaleFrom}})
      .field("EndPoint", &H::EndPoint)
      .field("time", &H::time)
      .field("delay", &H::delay);
}

}  // namespace hw
