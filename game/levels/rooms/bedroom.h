// The bedroom level: five tray slots (rug, bed, cupboard, TV, chair), one step each; the
// last placement ends the level and shows the next button, which leads to the kitchen.
#pragma once

#include <array>

#include "game/levels/rooms/tray_room.h"

namespace hw {

class BedroomManager : public TrayRoomManager {
 public:
  // Word in both names → the slot whose step it finishes, in test order.
  static constexpr std::array<room::NameRule, 5> kRules{{
      {"Rug", "Rug", 0},
      {"Bed", "Bed", 1},
      {"CupBoard", "CupBoard", 2},
      {"Tv", "Tv", 3},
      {"Chair", "Chair", 4},
  }};
  static constexpr int kNextSceneInd = 8;

  BedroomManager();
  // The next button: "Clicked", then the loading screen towards the kitchen.
  void NextScene1() { goNext(); }
};

// A bedroom target: takes the item whose indicator it is when both names hold a word of
// BedroomManager::kRules.
class BedroomCollision : public TrayRoomTarget {};

void registerBedroom(Registry& r);

}  // namespace hw
