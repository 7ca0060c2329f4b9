// The pointer, the back key and their delivery to colliders and buttons.
//
// Feeding (the window runtime and the script replay use the same calls): events are queued
// and delivered, in order, in the next frame's preUpdate. The pointer is the mouse or the
// primary touch (the first finger down while no other is). With multi-touch off, other
// fingers are ignored; with it on they are only counted (touchCount) — nothing else uses them.
//
// The back key goes first to the open parental gate (Device::linkGate, which closes), then to
// a shown full-screen ad (AdsSdk::backKey, which closes it), then to the open rate dialog
// ("Later"); only when none of them is up does the game see it (backKeyDown).
//
// Delivery, where the pointer goes down:
//   - a canvas sorted over the overlays (Canvas::kOverOverlays: the parental gate) is above
//     everything, the ads and the rate dialog too.
//   - the rate dialog and the ads are offered the press first (offerToOverlays); one they
//     take reaches nothing below, nor does its release.
//   - the UI is above world colliders; among UI, later in draw order is above (see
//     engine/ui/draw_order.h); a collider on a UI object (inside a canvas or carrying a
//     graphic) is ordered with the UI by its object; world colliders by their object's sprite
//     renderer (layer, order in layer), then hierarchy order.
//   - the topmost collider under the pointer, unless a UI graphic lies above it, captures the
//     pointer: its object's active, enabled components get onTouchDown, then onTouchDrag every
//     later frame while the pointer stays down (wherever it goes), then onTouchUp on release.
//     The capture ends silently if the object is destroyed or deactivated.
//   - the topmost UI graphic, unless a collider lies above it, presses the button it belongs
//     to (engine/ui buttonAt); a graphic with no button blocks what lies below it. The button
//     is clicked on release if the pointer is then over the same button and it is clickable
//     (interactable, active, enabled, canvases enabled) both at the press and at the release.
//     A collider and a graphic of the same object both take the press.
//   - colliders under a disabled canvas are not touched (what is not drawn cannot be touched).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/camera.h"
#include "engine/ui/button.h"

namespace hw {

class Object;
class World;

// The least a touch area may measure across, in reference units (the camera is 1080 high):
// about a child's fingertip with room to miss. Buttons are laid out at least this big and
// draggable pieces take presses this far around their centre (Collider::pressSize).
constexpr float kMinTouchSize = 160;

class InputSystem : public System {
 public:
  explicit InputSystem(World& world, ScreenSize screen = {});

  // Feeding. Pixels on the current screen, origin top-left, y down.
  void pointerDown(Vec2 pixel);
  void pointerMove(Vec2 pixel);
  void pointerUp(Vec2 pixel);
  void touchDown(std::int64_t finger, Vec2 pixel);
  void touchMove(std::int64_t finger, Vec2 pixel);
  void touchUp(std::int64_t finger, Vec2 pixel);
  // The device back key (escape on desktop).
  void backKey();

  void setScreenSize(ScreenSize screen) { screen_ = screen; }
  ScreenSize screenSize() const { return screen_; }

  // Reading, for components (valid during the frame; updated as events are delivered).
  Vec2 pointerScreen() const { return pointer_; }
  // The pointer's world point through the main camera, at depth 0 (the camera's z).
  Vec3 pointerWorld() const;
  bool pointerHeld() const { return held_; }
  // Presses delivered to the game so far (not those an ad or the rate dialog took): a
  // component that looks once a frame sees every new press by this count changing, even a
  // release and the next press in one frame.
  std::uint64_t presses() const { return presses_; }
  // The back key went down in this frame's input.
  bool backKeyDown() const { return backDown_; }
  // The object whose collider has the pointer captured; null when none.
  Object* touchedObject() const { return captured_.get(); }
  // The button the pointer went down on and is still held over; null when none.
  Button* pressedButton() const { return pressed_.get(); }
  // A button pressed in this frame's input that could not be clicked (not interactable): a
  // locked thing a child tried too early. Null when none.
  Button* refusedButton() const { return refused_.get(); }

  // What the game does around every click a finger makes: `before` runs just before the
  // button's calls, `after` just after (the game's click sound for buttons whose calls play
  // none).
  struct ClickFeedback {
    std::function<void()> before, after;
  };
  void setClickFeedback(ClickFeedback feedback) { clickFeedback_ = std::move(feedback); }

  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool enabled);
  // Fingers down that are tracked (at most 1 with multi-touch off); the mouse counts as one.
  int touchCount() const { return static_cast<int>(fingers_.size()); }

  void preUpdate(World& world) override;
  void sceneUnloaded(World& world) override;

  // What a press at the world point lands on, as delivery decides it (tests, script replay).
  struct Target {
    Object* collider = nullptr;  // the object whose collider takes the press
    Button* button = nullptr;    // the button under the topmost graphic, clickable or not
    bool blocked = false;        // a UI graphic without a button took it
  };
  Target targetAt(Vec2 world) const;
  // Offers a press to the rate dialog and the ads; true when one of them took it.
  bool offerToOverlays(const Target& target);

 private:
  enum class Kind { Down, Move, Up, Back };
  struct Event {
    Kind kind;
    Vec2 pixel;
  };
  void queue(Kind kind, Vec2 pixel) { events_.push_back({kind, pixel}); }
  void press();
  void release();
  void drag();
  void backKeyPressed();

  World& world_;
  ScreenSize screen_;
  std::uint64_t presses_ = 0;
  std::vector<Event> events_;
  static constexpr std::int64_t kMouse = -1;
  std::vector<std::int64_t> fingers_;    // tracked fingers (and the mouse), as fed
  std::optional<std::int64_t> primary_;  // the finger that is the pointer
  bool multiTouch_ = true;
  Vec2 pointer_{0, 0};
  bool held_ = false;
  bool backDown_ = false;
  Handle<Object> captured_;
  Handle<Button> pressed_;
  Handle<Button> refused_;
  ClickFeedback clickFeedback_;
};

}  // namespace hw
