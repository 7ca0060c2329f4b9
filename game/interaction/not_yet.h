// "Not yet": a press on something locked (a later tray slot, a later house step, the kitchen's
// locked arrow) answers with a small wiggle and a soft sound, and the hint hand goes back to
// the item that is the current one, so a child who tried too early sees where to go.
//
// On the locked thing's object, beside its Button: the press lands on the Button while it is
// not interactable (InputSystem::refusedButton()). The current item is the first child of the
// first interactable Button among the object's siblings (tray slots, step buttons); the hint
// hand (the scene's object named "HintHand") moves there and shows. Without such a sibling
// only the wiggle plays.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hw {

class Registry;
class World;

// The scene's hint hand (the object named "HintHand"); null when it has none.
Object* findHintHand(const World& world);

class NotYet : public Component {
 public:
  static constexpr float kDegrees = 8;
  static constexpr float kShakeSeconds = 0.07f;  // one swing; four make the wiggle
  static constexpr int kSwings = 4;

  // Wiggles in real time: on what stays in use while the game is paused (the grown-ups' gate).
  bool realTime = false;

  void update() override;
  // The wiggle, the sound and the hint.
  void Wiggle();

 private:
  void showHint();

  bool wiggling_ = false;
  Vec3 rest_{0, 0, 0};
};

void registerNotYet(Registry& r);

}  // namespace hw
