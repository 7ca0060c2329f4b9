// The living-room level: seven tray slots (rug, sofa, cupboard, fire, window, clock, light),
// one step each; the last placement ends the level and shows the next button, which leads to
// the wood grinder.
#pragma once

#include <array>

#include "game/levels/rooms/tray_room.h"

namespace hw {

class LivingManager : public TrayRoomManager {
 public:
  // Word in both names → the slot whose step it finishes, in test order.
  static constexpr std::array<room::NameRule, 7> kRules{{
      {"Rug", "Rug", 0},
      {"Sofa", "Sofa", 1},
      {"CupBoard", "CupBoard", 2},
      {"Fire", "Fire", 3},
      {"Window", "Window", 4},
      {"Clock", "Clock", 5},
      {"Light", "Light", 6},
  }};
  static constexpr int kNextSceneInd = 10;

  LivingManager();
  // The next button: "Clicked", then the loading screen towards the wood grinder.
  void NextScene() { goNext(); }
};

// A living-room target: takes the item whose indicator it is when both names hold a word of
// LivingManager::kRules.
class LivingCollision : public TrayRoomTarget {};

void registerLivingRoom(Registry& r);

}  // namespace hw
