// A UI button: a press-and-release over its graphic runs its bound calls, in order.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scene/method_call.h"

namespace hw {

class Graphic;

class Button : public Component {
 public:
  bool interactable = true;
  // Calls bound in the scene file, run first and in order.
  std::vector<MethodCall> onClick;
  // The graphic that shows the button; unset means the Graphic on the button's object.
  // Hit tests always use the graphics under the pointer, not this.
  Handle<Graphic> targetGraphic;
  // Multiplies the target graphic's colour while the button is not interactable.
  Color disabledColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 128 / 255.f};

  // Listeners bound by code at run time; run after the scene's calls, in order.
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  // Interactable, active and enabled, and every canvas above enabled.
  bool isClickable() const;
  // Runs the calls and then the listeners if clickable; a call whose target is gone does
  // nothing. A call that destroys or disables the button does not stop the rest. A click
  // from inside its own click (a button bound to itself) is refused and logged.
  void click();
  // Held down by the finger and still under it: drawn sunk (engine/render), so every press
  // answers in its own frame. Set by the input system.
  bool isShownPressed() const { return shownPressed_; }
  void setShownPressed(bool pressed) { shownPressed_ = pressed; }
  // Whether one of its scene calls has this signature ("SwitchScene.ChangeScene(6)").
  bool calls(std::string_view signature) const;
  // The graphic it tints: targetGraphic, else the Graphic on its object (may be null).
  Graphic* shownBy() const;

 private:
  std::vector<std::function<void()>> listeners_;
  bool clicking_ = false;
  bool shownPressed_ = false;
};

// A pressed button's look: its graphics shrink to this about the button's centre and drop
// by kPressedDrop of its height.
inline constexpr float kPressedScale = 0.92f;
inline constexpr float kPressedDrop = 0.03f;
// The button drawn sunk that the graphic belongs to (it or an ancestor); null when none.
const Button* shownPressedButtonOf(const Object& object);

// The colour to draw a graphic in: its own, dimmed by disabledColor when a Button on its
// object or an ancestor shows itself with it and is not interactable.
Color displayColor(const Graphic& graphic);

}  // namespace hw
