// A short shake of a card about its resting angle, so a child sees a wrong answer was heard.
// Play() starts it again from rest each time; it changes nothing else.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hw {

class Registry;

class Wiggle : public Component {
 public:
  float angle = 8;     // degrees either way at the start; the shake dies away
  float time = 0.45f;  // seconds
  int swings = 2;      // back-and-forth swings

  void awake() override;
  void Play();

 private:
  Vec3 rest_;
  float phase_ = 0;
};

void registerWiggle(Registry& r);

}  // namespace hw
