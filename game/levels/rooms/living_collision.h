// A living-room target: accepts the item whose indicator it is when both names hold one of
// the words "Rug", "Sofa", "CupBoard", "Fire", "Window", "Clock", "Light" (every matching
// word runs its rule).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

class LivingManager;
class Registry;

class LivingCollision : public Component {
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

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  Handle<LivingManager> manager;
};

void registerLivingCollision(Registry& r);

}  // namespace hw
