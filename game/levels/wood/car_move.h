// The car drive: the car drives out with its sound and smoke, then the loading screen leads on
// to the house front.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;

class CarMove : public Component {
 public:
  static constexpr float kOutX = 1500;
  static constexpr float kDriveSeconds = 6;
  static constexpr int kNextSceneInd = 5;

  Handle<Object> Car;            // drives to local x kOutX
  Handle<ParticleSystem> Smoke;  // exhaust, played as the drive starts

  // "Car", the smoke, the drive; at its end "Car" stops and the loading screen is asked for.
  void start() override;
};

void registerCarMove(Registry& r);

}  // namespace hw
