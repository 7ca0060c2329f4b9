// What Drag and KitchenDrag share: an item that follows the finger, shows its target while
// held, draws above the other sprites while it moves, and goes back home when released.
//
// Contracts:
// - While the scene's settings panel is open the touch handlers do almost nothing (touch
//   down still lifts the item's image out of masks, and Drag still raises it); the item
//   keeps whatever state it had.
// - Every frame `ind` is active exactly while `isColide` is set.
// - Release with isTranslate: the collider is off for the 0.5 s glide home and comes back
//   when it ends; without: the item is home and settled in the same call.
// - ActionUpEvent is raised at release, before the glide ends.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/interaction/drag_event.h"
#include "game/interaction/settings_gate.h"

namespace hw {

class AudioSource;
class Object;
class ParticleSystem;
template <class T>
class TypeBuilder;

class DraggableItem : public Component {
 public:
  // The local scale at start; the item is held at this scale.
  Vec3 originalScale{1, 1, 1};
  DragEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
  // The world position at the last touch down: where a release sends the item.
  Vec3 originalPosition{0, 0, 0};
  // Held. Targets of some levels read and clear it.
  bool isColide = false;
  // At release, also scale back to assemblingScale.
  bool isAssembling = false;
  // The local x scale just before the last touch down.
  float assemblingScale = 1;
  // The item's animator runs only while it is held.
  bool isAnimate = false;
  // Touch down tints ind's image white at 40 %.
  bool showIndicator = false;
  // The item's indicator; in the room levels its target.
  Handle<Object> ind;
  // Glide home with a tween (true) or jump home (false).
  bool isTranslate = false;
  Handle<ParticleSystem> particlesOnTap;
  Handle<AudioSource> audioOnInteraction;

  void start() override;
  void update() override;
  void onTouchDown() override;
  void onTouchDrag() override;
  void onTouchUp() override;

  // The item is back home: collider on, sprites back on "Default", animator off, no longer
  // lifted above the others.
  void settle();
  // Gliding home after a release (a page must not slide away under it).
  bool isReturning() const { return returning_; }
  // Drawn among its siblings again instead of above every piece: for a target that takes a
  // held item over (clears isColide), after which neither release nor settle comes.
  void putDown() { lift(false); }

  // Registers the fields every draggable item type authors, in their declared order.
  template <class T>
  static void registerFields(TypeBuilder<T>& type);

 protected:
  // raiseOnTouch: touch down moves the item to the end of its parent's children.
  explicit DraggableItem(bool raiseOnTouch) : raiseOnTouch_(raiseOnTouch) {}

 private:
  SettingsGate settingsGate_;
  // While held (and gliding home) the item draws above every other piece and slot: its own
  // canvas sorts one above its holder's.
  void lift(bool up);

  Vec3 offset_{0, 0, 0};     // item position minus touch point, from the last touch down
  Vec3 homeLocal_{0, 0, 0};  // originalPosition in the holder's units
  bool returning_ = false;
  bool raiseOnTouch_;
};

}  // namespace hw
