// MoveTweenHelper: builds the named-argument table of its move and hands it to the runner.
#include "game/decor/move_tween_helper.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween_runner.h"

namespace hw {

namespace tt = tween::table;

// Turns the component's fields into an argument table and starts moves with it. args() serves both
// paths: start() asks for a move that may loop, while PlayTweenForOnce() asks for one without
// loops, whose completion callback builds a second table for the way back.
tt::Args MoveTweenHelper::args(Vec3 to, bool looping) const {
  tt::Args a{
      {"x", to.x},     {"y", to.y}, {"time", time}, {"islocal", islocal}, {"easetype", EaseType},
      {"delay", delay}};
  // The one-shot overrides loopType with none, since its way back hangs on the first move coming
  // to an end.
  a.set("looptype", looping ? loopType : tt::LoopType::none);
  return a;
}

void MoveTweenHelper::start() {
  if (playOnce) return;
  if (toTransform == ToTransform::MoveFrom)
    tt::moveFrom(object(), args(EndPoint, true));
  else
    tt::moveTo(object(), args(EndPoint, true));
}

void MoveTweenHelper::update() {
  // Nothing runs the one-shot by itself, so the check only spends the flag.
  if (playTweenForOnce) playTweenForOnce = false;
}

void MoveTweenHelper::PlayTweenForOnce() {
  // Read before the move starts, in the space islocal selects, because the table for the way back
  // passes islocal along with these coordinates.
  Vec3 back = islocal ? object().localPosition() : object().position();
  Handle<MoveTweenHelper> self(this);
  tt::Args there = args(EndPoint, false);
  there.set("oncomplete", std::function<void()>([self, back] {
              MoveTweenHelper* h = self.get();
              if (!h) return;
              tt::Args home = h->args(back, false);
              // The pause at the far end: with MoveTo, time 2 and delay 0.5 the object leaves at
              // 0.5 s, arrives at 2.5, waits 2 and is home at 6.5.
              home.set("delay", h->time);
              if (h->toTransform == ToTransform::MoveFrom)
                tt::moveFrom(h->object(), home);
              else
                tt::moveTo(h->object(), home);
            }));
  if (toTransform == ToTransform::MoveFrom)
    tt::moveFrom(object(), there);
  else
    tt::moveTo(object(), there);
}

void registerMoveTweenHelper(Registry& r) {
  using H = MoveTweenHelper;
  r.add<H>("MoveTweenHelper")
      .enumField("EaseType", &H::EaseType, tt::easeTypeNames())
      .enumField("loopType", &H::loopType, tt::loopTypeNames())
      .enumField("toTransform", &H::toTransform,
                 {{"MoveTo", H::ToTransform::MoveTo}, {"MoveFrom", H::ToTransform::MoveFrom}})
      .field("EndPoint", &H::EndPoint)
      .field("time", &H::time)
      .field("delay", &H::delay)
      .field("playOnce", &H::playOnce)
      .field("islocal", &H::islocal)
      .method("PlayTweenForOnce", &H::PlayTweenForOnce);
}

}  // namespace hw
