// The living-room level: seven tray slots (rug, sofa, cupboard, fire, window, clock, light),
// one step each; the last placement ends the level and shows the next button.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;

class LivingManager : public Component {
 public:
  static constexpr int kLastSlot = 6;
  static constexpr int kNextSceneInd = 10;

  Handle<Object> next;                  // the next button; inactive until the level is done
  std::vector<Handle<Object>> Buttons;  // the tray, one slot per step, in order of play
  int CompleteCounter = 0;
  Handle<ParticleSystem> Ribbons;    // at the end
  Handle<ParticleSystem> FireWorks;  // per placed item

  // Reports the level's start to the rate prompt.
  void start() override;
  // The next button: "Clicked", then the loading screen towards the grinder.
  void NextScene();
  // The step routine of a rule whose step is `slot`.
  void finishStep(int slot);
};

void registerLivingManager(Registry& r);

}  // namespace hw
