// NotYet: the wiggle of a locked thing and the hint hand sent back to the current item.
#include "game/interaction/not_yet.h"

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"

namespace hw {
namespace {

// Answers a press on a locked button with a sound, a short shake and a hint towards what can be
// used now. Each frame update() asks the input system for the refused button and calls Wiggle()
// when that button sits on this object. Wiggle() sends the hint hand to the first usable sibling,
// then shakes the object unless a shake is already running, which wiggling_ tracks.
constexpr std::string_view kHintHand = "HintHand";

Object* findNamed(Object& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (Object* c : o.children())
    if (Object* found = findNamed(*c, name)) return found;
  return nullptr;
}

}  // namespace

Object* findHintHand(const World& world) {
  for (Object* root : world.roots())
    if (Object* hand = findNamed(*root, kHintHand)) return hand;
  return nullptr;
}

void NotYet::update() {
  const InputSystem* input = world().system<InputSystem>();
  const Button* refused = input ? input->refusedButton() : nullptr;
  if (refused && &refused->object() == &object()) Wiggle();
}

void NotYet::Wiggle() {
  Object& o = object();
  if (AudioManager* audio = AudioManager::instance.get()) audio->Play("NotYet");
  showHint();
  if (wiggling_) return;  // the wiggle under way answers this press too
  // Read only while no shake runs: taken mid-swing, a tilted angle would become the resting one.
  rest_ = o.localRotation();
  wiggling_ = true;
  Handle<NotYet> self = this;
  // Four yoyo swings of 0.07 s go out, back, out and back: 0.28 s in all, ending where they began.
  tween::rotateLocal(o, rest_ + Vec3{0, 0, kDegrees}, kShakeSeconds)
      .loops(kSwings, LoopMode::Yoyo)
      .realTime(realTime)
      .onComplete([self] {
        if (!self) return;
        self->object().setLocalRotation(self->rest_);
        self->wiggling_ = false;
      });
}

void NotYet::showHint() {
  Object* parent = object().parent();
  Object* hand = findHintHand(world());
  if (!parent || !hand) return;
  for (Object* sibling : parent->children()) {
    const Button* b = sibling->getComponent<Button>();
    if (!b || !b->interactable || !sibling->activeInHierarchy()) continue;
    Object* item = sibling->child(0);
    Object* at = item && item->activeInHierarchy() ? sibling : nullptr;
    // Only the first usable sibling counts: if its first child is missing or inactive, the hand
    // stays as it was.
    if (!at) return;
    if (hand->parent() != at) hand->setParent(at, /*keepWorldPosition=*/false);
    hand->setActive(true);
    return;
  }
}

void registerNotYet(Registry& r) {
  r.add<NotYet>("NotYet").field("realTime", &NotYet::realTime).method("Wiggle", &NotYet::Wiggle);
}

}  // namespace hw
