// Wiggle: a damped sine on the z rotation, driven by one tween of a phase from 0 to 1 (the
// tween ends with the component, so its actions never outlive it).
#include "game/levels/quiz/wiggle.h"

#include <cmath>
#include <numbers>

#include "engine/core/object.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"

namespace hw {

void Wiggle::awake() {
  rest_ = object().localRotation();
}

void Wiggle::Play() {
  tween::kill(*this);
  phase_ = 0;
  object().setLocalRotation(rest_);
  tween::value<float>(
      *this, [this] { return phase_; },
      [this](float p) {
        phase_ = p;
        Vec3 r = rest_;
        r.z += angle * (1 - p) * std::sin(2 * std::numbers::pi_v<float> * swings * p);
        object().setLocalRotation(r);
      },
      1.0f, time)
      .ease(Ease::Linear)
      .onComplete([this] { object().setLocalRotation(rest_); });
}

void registerWiggle(Registry& r) {
  r.add<Wiggle>("Wiggle")
      .field("angle", &Wiggle::angle)
      .field("time", &Wiggle::time)
      .field("swings", &Wiggle::swings)
      .method("Play", &Wiggle::Play);
}

}  // namespace hw
