// The house-front level: six steps (back, front, door, roof, room, window), each opened
// from its step button as a popup of items; a step is done when its count of items is in.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class ParticleSystem;
class Registry;

class HouseManager : public Component {
 public:
  static constexpr int kLastStep = 5;
  // Items each step needs, by step: four tiles of back wall, one front, one door, one roof,
  // two side rooms, four windows.
  static constexpr std::array<int, 6> kThresholds{4, 1, 1, 1, 2, 4};
  static constexpr int kNextSceneInd1 = 6;
  static constexpr int kNextSceneInd2 = 7;

  Handle<Object> next;                  // the next button; inactive until the house is built
  std::vector<Handle<Object>> PopUps;   // one popup of items per step
  std::vector<Handle<Object>> Buttons;  // the step buttons, in order of play
  int CompleteCounter = 0;
  Handle<ParticleSystem> Ribbons;  // at the end
  Handle<ParticleSystem> Poof;     // per placed item

  // Reports the level's start to the rate prompt.
  void start() override;
  // A step button: "Clicked"; then only popup `layerIndex` is open.
  void PopupOpen(int layerIndex);
  // Next handlers: "Clicked", then the loading screen towards scene 6 / scene 7.
  void NextScene1();
  void NextScene2();
  // The step routine of a rule whose step is `step` (0..5): count the item; when the step
  // has all its items, close its popup and hand over to the next step button, or end.
  void finishStep(int step);

 private:
  void advance(int step);
  void complete();
};

void registerHouseManager(Registry& r);

}  // namespace hw
