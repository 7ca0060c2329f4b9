// The room levels' shared reactions and counters.
#include "game/levels/rooms/room_level.h"

#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/decor/rotate_tween_helper.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/not_yet.h"
#include "game/shell/level_flow.h"

namespace hw::room {
namespace {

// Takes an accepted item from contact to the next tray slot. applyNameRules matches the two names
// against the level's rows and starts placeItem for each match; the step routine waits for the
// colour tween's end. In the tray levels that routine reaches finishTrayStep, which counts the
// step and then advances or completes the tray. The counter, slots and effects belong to the
// caller, so nothing is remembered here between calls.
constexpr float kColourSeconds = 0.3f;
constexpr Color kPlacedColour{1, 1, 1, 1};

bool contains(const std::string& name, std::string_view word) {
  return name.find(word) != std::string::npos;
}

}  // namespace

void setInteractable(Object& slot, bool interactable) {
  if (Button* button = slot.getComponent<Button>()) button->interactable = interactable;
}

void logContact(const Collider& entering) {
  log::info("check : " + entering.object().name());
}

// The target needs an Image: the step routine hangs on the end of its colour tween.
void placeItem(Object& target, Object& item, const Placement& placement,
               std::function<void()> stepRoutine) {
  level::playSound("Touch");
  if (ParticleSystem* effect = placement.effect) {
    // The burst goes off where the item landed, not where the scene put the effect.
    Object& at = effect->object();
    const Vec3 landed = item.position();
    // Takes x and y from the item but keeps the effect's own z, so its depth stays: an item at (3,
    // 2, 5) and an effect at z -1 give (3, 2, -1).
    at.setPosition({landed.x, landed.y, at.position().z});
    effect->play();
  }
  if (placement.hideItemParent)
    if (Object* parent = item.parent()) parent->setActive(false);
  // Off before the 0.3 s tween starts, so the target takes no second item meanwhile.
  if (auto* box = target.getComponent<BoxCollider2D>()) box->setEnabled(false);
  item.setActive(false);
  if (Image* image = target.getComponent<Image>())
    tween::color(*image, kPlacedColour, kColourSeconds).onComplete(std::move(stepRoutine));
}

void applyNameRules(Object& target, Object& item, bool isIndicator, std::span<const NameRule> rules,
                    const Placement& placement, const std::function<void(int step)>& finishStep) {
  for (const NameRule& rule : rules) {
    if (!contains(item.name(), rule.itemWord) || !contains(target.name(), rule.targetWord) ||
        !isIndicator)
      continue;
    int step = rule.step;
    // Captures copies, because the routine runs after this call and its references are gone.
    placeItem(target, item, placement, [finishStep, step] { finishStep(step); });
  }
}

bool countStep(int& counter, int threshold) {
  counter += 1;
  // Tests for equality, so the counter must start below the threshold: with threshold 1, 0 becomes
  // 1, matches and goes back to 0.
  if (counter != threshold) return false;
  counter = 0;
  return true;
}

void stopHint(Object& slot) {
  if (TweenRunner* runner = slot.getComponent<TweenRunner>()) runner->setEnabled(false);
  if (auto* pulse = slot.getComponent<ScaleTweenHelper>(); pulse && pulse->started())
    slot.setLocalScale(pulse->restScale());
}

void passHintHand(const World& world, const Object& finished, Object* following) {
  Object* hand = findHintHand(world);
  // A hand that is resting anywhere else is left alone.
  if (!hand || hand->parent() != &finished) return;
  if (following)
    hand->setParent(following, /*keepWorldPosition=*/false);
  else
    hand->setActive(false);
}

// Slots k and k + 1 must both exist and be set, as they are dereferenced unchecked; finishTrayStep
// calls this just for slots before the last.
void advanceTray(const std::vector<Handle<Object>>& slots, int k) {
  Object& current = *slots[k];
  Object& following = *slots[k + 1];
  current.setActive(false);
  setInteractable(current, false);
  setInteractable(following, true);
  if (Object* item = following.child(0)) setColliderEnabled(*item, true);
  stopHint(current);
  if (auto* hint = following.getComponent<RotateTweenHelper>()) hint->setEnabled(true);
}

void completeTray(Object& lastSlot, ParticleSystem* ribbons, Object& next) {
  lastSlot.setActive(false);
  setInteractable(lastSlot, false);
  stopHint(lastSlot);
  level::playSound("Complete");
  if (ribbons) ribbons->play();
  next.setActive(true);
}

void finishTrayStep(int& counter, const std::vector<Handle<Object>>& slots, int slot, int lastSlot,
                    ParticleSystem* ribbons, Object& next) {
  if (!countStep(counter, 1)) return;
  // With lastSlot 6, slot 5 opens slot 6, and slot 6 completes the tray.
  if (slot < lastSlot)
    advanceTray(slots, slot);
  else
    completeTray(*slots[lastSlot], ribbons, next);
}

bool nameHas(const Object& o, std::string_view word) {
  return contains(o.name(), word);
}

void setColliderEnabled(Object& o, bool enabled) {
  if (Collider* collider = o.getComponent<Collider>()) collider->setEnabled(enabled);
}

}  // namespace hw::room
