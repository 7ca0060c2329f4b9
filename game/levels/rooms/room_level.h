// What the room levels share: the target's manager lookup, the contact log line, the name
// rules, the placement reaction, the step counter, the tray advance and completion. Plain
// functions: each level's manager and target classes stay separate components. What every
// level shares (sounds, the start event, leaving) is in game/shell/level_flow.h.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/shell/level_flow.h"

namespace hw {

class Collider;
class ParticleSystem;

namespace room {

// Target start: the level's one manager in the scene (on an inactive object too).
template <class Manager>
Handle<Manager> findManager(const World& world) {
  return world.findComponent<Manager>(/*includeInactive=*/true);
}

// The line every placement target logs on each contact, before any test: "check : NAME".
void logContact(const Collider& entering);

// Whether the target object is the indicator of the item's draggable component of type D.
template <class D>
bool isIndicatorOf(const Object& target, const Object& item) {
  const D* drag = item.getComponent<D>();
  return drag && drag->ind.get() == &target;
}

// One row of a level's rule table: the item's name contains itemWord and the target's
// targetWord (case-sensitive substrings); a match finishes `step`.
struct NameRule {
  std::string_view itemWord;
  std::string_view targetWord;
  int step;
};

// How a target reacts when it accepts an item.
struct Placement {
  ParticleSystem* effect = nullptr;  // the manager's per-item particles
  bool hideItemParent = false;       // house front and kitchen: the item's parent goes too
};

// The placement reaction: "Touch", the effect (moved to where the item landed), the target's
// box collider off, the item
// hidden, the target's image tweened to opaque white over 0.3 s; then `stepRoutine` runs.
void placeItem(Object& target, Object& item, const Placement& placement,
               std::function<void()> stepRoutine);

// Tests every rule in table order, without stopping at a match; each rule whose words both
// names contain runs the placement reaction when the target is the item's indicator, with
// finishStep(rule.step) as its step routine.
void applyNameRules(Object& target, Object& item, bool isIndicator, std::span<const NameRule> rules,
                    const Placement& placement, const std::function<void(int step)>& finishStep);

// The step counter: adds one; when it equals `threshold` sets it back to 0 and returns true.
bool countStep(int& counter, int threshold);

// Switches the Button on a tray slot or step button, if it has one.
void setInteractable(Object& slot, bool interactable);

// Stops the looping hint of a tray slot or step button (its tween runner), if it has one; a
// pulsing step button goes back to its resting size.
void stopHint(Object& slot);

// A finished step hands the hint hand on: if a "not yet" left it at `finished`, it goes to
// `following` (none: the level is done and the hand goes), so it never points at what is done.
void passHintHand(const World& world, const Object& finished, Object* following);

// Tray advance from slot k to k+1: slot k hidden and its button off, slot k+1's button on,
// its item's collider on, slot k's hint stopped and slot k+1's RotateTweenHelper enabled.
void advanceTray(const std::vector<Handle<Object>>& slots, int k);

// Tray completion: the last slot hidden, its button off, its hint stopped, "Complete",
// the ribbons, and the next button shown.
void completeTray(Object& lastSlot, ParticleSystem* ribbons, Object& next);

// The step routine of the bedroom and living room (threshold 1 per slot): advance from
// `slot`, or complete the tray when `slot` is the last one.
void finishTrayStep(int& counter, const std::vector<Handle<Object>>& slots, int slot, int lastSlot,
                    ParticleSystem* ribbons, Object& next);

// Whether the object's name contains `word` (case-sensitive), the levels' name test.
bool nameHas(const Object& o, std::string_view word);

// Switches the object's 2D collider, if it has one.
void setColliderEnabled(Object& o, bool enabled);

}  // namespace room
}  // namespace hw
