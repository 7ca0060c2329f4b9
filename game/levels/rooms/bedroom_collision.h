// A bedroom target: accepts the item whose indicator it is when both names hold one of the
// words "Rug", "Bed", "CupBoard", "Tv", "Chair" (every matching word runs its rule).
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

class BedroomManager;
class Registry;

class BedroomCollision : public Component {
 public:
  // Word in both names → the slot whose step it finishes, in test order.
  static constexpr std::array<room::NameRule, 5> kRules{{
      {"Rug", "Rug", 0},
      {"Bed", "Bed", 1},
      {"CupBoard", "CupBoard", 2},
      {"Tv", "Tv", 3},
      {"Chair", "Chair", 4},
  }};

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  Handle<BedroomManager> manager;
};

void registerBedroomCollision(Registry& r);

}  // namespace hw
