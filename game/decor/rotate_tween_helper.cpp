// RotateTweenHelper: builds the named-argument table of its rotation and hands it to the runner.
#include "game/decor/rotate_tween_helper.h"

#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace hw {

namespace tt = tween::table;

// Reads the authored fields once, at start, packs them into one argument table and passes it to
// the runner, which does the rest. Unlike the move helper it sends all three axes and no islocal
// key, and it keeps no handle or callback, so nothing here follows the rotation once it has begun.
void RotateTweenHelper::start() {
  tt::Args a{{"x", EndingRotation.x}, {"y", EndingRotation.y}, {"z", EndingRotation.z},
             {"time", time},          {"easetype", EaseType},  {"delay", delay},
             {"looptype", loopType}};
  // Both calls take the same table; only the choice of call decides whether EndingRotation is the
  // end or the beginning.
  if (toTransform == ToTransform::RotateFrom)
    tt::rotateFrom(object(), a);
  else
    tt::rotateTo(object(), a);
}

void registerRotateTweenHelper(Registry& r) {
  using H = RotateTweenHelper;
  r.add<H>("RotateTweenHelper")
      .enumField("EaseType", &H::EaseType, tt::easeTypeNames())
      .enumField("loopType", &H::loopType, tt::loopTypeNames())
      .enumField(
          "toTransform", &H::toTransform,
          {{"RotateTo", H::ToTransform::RotateTo}, {"RotateFrom", H::ToTransform::RotateFrom}})
      .field("EndingRotation", &H::EndingRotation)
      .field("time", &H::time)
      .field("delay", &H::delay);
}

}  // namespace hw
