// IdleHint: the wait, and the hand's trip from the thing to take to where it goes.
#include "game/interaction/idle_hint.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace hw {
namespace {

constexpr float kRestSeconds = 0.4f;  // the hand rests on the thing to take before it moves

}  // namespace

void IdleHint::point(Object& from, Object& to) {
  from_ = &from;
  to_ = &to;
  hide();
}

void IdleHint::clear() {
  from_ = {};
  to_ = {};
  hide();
}

void IdleHint::nudge() {
  // The press that made the wrong move does not hide it again.
  if (const InputSystem* input = world().system<InputSystem>()) pressesSeen_ = input->presses();
  if (from_ && to_ && !showing_) show();
}

void IdleHint::start() {
  if (const InputSystem* input = world().system<InputSystem>()) pressesSeen_ = input->presses();
  hide();
}

void IdleHint::update() {
  const InputSystem* input = world().system<InputSystem>();
  const bool held = input && input->pointerHeld();
  if (input && input->presses() != pressesSeen_) {
    pressesSeen_ = input->presses();
    hide();  // a finger down: the child is trying
  }
  // Nothing to show while either end is away (the chainsaw during a cut): the wait starts
  // again once both are back.
  const bool ends = from_ && to_ && from_->activeInHierarchy() && to_->activeInHierarchy();
  if (!ends) {
    if (showing_) hide();
    idle_ = 0;
    return;
  }
  if (held || showing_) return;
  idle_ += world().time().deltaTime;
  if (idle_ >= idleSeconds) show();
}

void IdleHint::show() {
  showing_ = true;
  if (Image* image = object().getComponent<Image>()) image->setEnabled(true);
  travel();
}

void IdleHint::hide() {
  showing_ = false;
  idle_ = 0;
  tween::kill(object());
  if (Image* image = object().getComponent<Image>()) image->setEnabled(false);
}

// One trip, from where the thing is now to where it goes now (the forest may have scrolled).
void IdleHint::travel() {
  if (!showing_ || !from_ || !to_) return;
  const Vec3 tip{fingertip.x, fingertip.y, 0};
  Vec3 start = from_->position() + tip, end = to_->position() + tip;
  object().setPosition({start.x, start.y, object().position().z});
  Handle<IdleHint> self = this;
  tween::move(object(), {end.x, end.y, object().position().z}, travelSeconds)
      .ease(Ease::InOutSine)
      .delay(kRestSeconds)
      .onComplete([self] {
        if (self) self->travel();
      });
}

void registerIdleHint(Registry& r) {
  r.add<IdleHint>("IdleHint")
      .field("idleSeconds", &IdleHint::idleSeconds)
      .field("travelSeconds", &IdleHint::travelSeconds)
      .field("fingertip", &IdleHint::fingertip);
}

}  // namespace hw
