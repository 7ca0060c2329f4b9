// The bedroom level: five tray slots (rug, bed, cupboard, TV, chair), one step each; the
// last placement ends the level and shows the next button.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;

class BedroomManager : public Component {
 public:
  static constexpr int kLastSlot = 4;
  static constexpr int kNextSceneInd = 8;

  Handle<Object> next;                  // the next button; inactive until the level is done
  std::vector<Handle<Object>> Buttons;  // the tray, one slot per step, in order of play
  int CompleteCounter = 0;
  Handle<ParticleSystem> FireWorks;  // per placed item
  Handle<ParticleSystem> Ribbons;    // at the end

  // Reports the level's start to the rate prompt.
  void start() override;
  // The next button: "Clicked", then the loading screen towards the kitchen.
  void NextScene1();
  // The step routine of a rule whose step is `slot`.
  void finishStep(int slot);
};

void registerBedroomManager(Registry& r);

}  // namespace hw
