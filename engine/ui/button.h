// A UI button: a press-and-release over its graphic runs its bound calls, in order.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/method_call.h"

namespace hw {

class Graphic;

class Button : public Component {
 public:
  bool interactable = true;
  // Calls bound in the scene file, run first and in order.
  std::vector<MethodCall> onClick;
  // The graphic that shows the button (may be null); hit tests use the object's Graphic.
  Handle<Graphic> targetGraphic;

  // Listeners bound by code at run time; run after the scene's calls, in order.
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  // Interactable, active and enabled, and every canvas above enabled.
  bool isClickable() const;
  // Runs the calls and then the listeners if clickable; a call whose target is gone does
  // nothing. A call that destroys or disables the button does not stop the rest. A click
  // from inside its own click (a button bound to itself) is refused and logged.
  void click();
  // Whether one of its scene calls has this signature ("SwitchScene.ChangeScene(6)").
  bool calls(std::string_view signature) const;

 private:
  std::vector<std::function<void()>> listeners_;
  bool clicking_ = false;
};

}  // namespace hw
