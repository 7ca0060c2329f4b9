// A house-front target: accepts the item whose indicator it is when the item's name holds a
// step's item word and the target's name that step's target word ("Back" on "Tile", "Front",
// "Door", "Roof", "Room", "Window"); every matching rule runs. The item's parent goes with it.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/levels/rooms/room_level.h"

namespace hw {

class HouseManager;
class Registry;

class HouseCollision : public Component {
 public:
  // Item word, target word → the step it counts for, in test order.
  static constexpr std::array<room::NameRule, 6> kRules{{
      {"Back", "Tile", 0},
      {"Front", "Front", 1},
      {"Door", "Door", 2},
      {"Roof", "Roof", 3},
      {"Room", "Room", 4},
      {"Window", "Window", 5},
  }};

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  Handle<HouseManager> manager;
};

void registerHouseCollision(Registry& r);

}  // namespace hw
