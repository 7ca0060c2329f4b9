// The tree-cutting level's draggable: the chainsaw, each cut log and each machine log. It
// follows the finger from the point it was touched, blinks its hint while held, and flies
// back to its home (local x, y) in 0.2 s when let go where nothing took it.
//
// Contracts:
//   While a SettingPanel is active anywhere in the scene, touch, drag and release do nothing.
//   The home is captured at the first touch and afterwards changed only by
//     UpdateInitialPosition.
//   An object a contact handler takes gets no release: the chainsaw is deactivated, a log
//     loses this component.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/interaction/drag_event.h"

namespace hw {

class Registry;

class Drag_S1 : public Component {
 public:
  static constexpr float kHomeSeconds = 0.2f;
  static constexpr float kHintAlpha = 0.75f;
  static constexpr float kHintBlinkSeconds = 0.3f;

  // Raised after touch down, after each drag step and after release.
  DragEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
  // The hint: an object whose image blinks while this one is held.
  Handle<Object> myIndicator;

  Vec2 initialPosGether() const { return initialPos; }
  void UpdateInitialPosition(float xPos, float yPos) { initialPos = {xPos, yPos}; }

  void onTouchDown() override;
  void onTouchDrag() override;
  void onTouchUp() override;

 private:
  bool paused() const;

  Vec3 offset{0, 0, 0};
  Vec2 initialPos{0, 0};
  bool setPos = false;
};

void registerDragS1(Registry& r);

}  // namespace hw
