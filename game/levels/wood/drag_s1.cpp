// The chainsaw's and the logs' touch steps: pick up, follow, let go.
#include "game/levels/wood/drag_s1.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/animator.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/shell/level_flow.h"
#include "game/shell/setting_panel.h"

namespace hw {
namespace {

// Moves the object with the pointer and tweens it home on release, while the hint image blinks for
// as long as it is held. Touch down stores the offset and, once, the home; the drag step adds the
// offset to the pointer; release uses the home. The pointer reads as the origin when there is no
// input system.
Vec3 touchPoint(const World& world) {
  if (const InputSystem* input = world.system<InputSystem>()) return input->pointerWorld();
  return {0, 0, 0};
}

Image* hintImage(const Handle<Object>& indicator) {
  return indicator ? indicator->getComponent<Image>() : nullptr;
}

}  // namespace

bool Drag_S1::paused() const {
  return world().findActiveComponent<SettingPanel>() != nullptr;
}

void Drag_S1::onTouchDown() {
  if (paused()) return;
  Object& self = object();
  // Keeps the grabbed point under the finger: an object at x 100 touched at 90 has offset 10, so a
  // pointer at 200 puts it at 210.
  offset = self.position() - touchPoint(world());
  if (ActionDownEvent.hasSubscribers()) ActionDownEvent.raise();
  tween::kill(self);
  // Later touches may catch the object in mid-flight, so only the first one may record the home.
  if (!setPos) {
    setPos = true;
    initialPos = self.localPosition().xy();
  }
  if (auto* animator = self.getComponent<Animator>()) animator->stop();
  if (Image* hint = hintImage(myIndicator)) {
    tween::kill(*hint);  // a blink left from an earlier hold
    hint->setEnabled(true);
    hint->setColor({1, 1, 1, 0});
    // Loops without end between alpha 0 and 0.75 until something kills it.
    tween::fade(*hint, kHintAlpha, kHintBlinkSeconds).loops(-1, LoopMode::Yoyo);
  }
}

void Drag_S1::onTouchDrag() {
  if (paused()) return;
  object().setPosition(touchPoint(world()) + offset);
  if (ActionMoveEvent.hasSubscribers()) ActionMoveEvent.raise();
}

void Drag_S1::onTouchUp() {
  if (paused()) return;
  Object& self = object();
  level::playSound("ItemBack");
  tween::moveLocal(self, {initialPos.x, initialPos.y, 0}, kHomeSeconds);
  if (auto* animator = self.getComponent<Animator>()) animator->play();
  if (Image* hint = hintImage(myIndicator)) {
    hint->setEnabled(false);
    hint->setColor({1, 1, 1, 1});
    tween::kill(*hint);
  }
  if (ActionUpEvent.hasSubscribers()) ActionUpEvent.raise();
}

void registerDragS1(Registry& r) {
  r.add<Drag_S1>("Drag_S1").field("myIndicator", &Drag_S1::myIndicator);
}

}  // namespace hw
