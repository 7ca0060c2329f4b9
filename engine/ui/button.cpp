// Button clicks.
#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace hw {

bool Button::isClickable() const {
  return interactable && isActiveAndEnabled() && canvasesEnabled(object());
}

void Button::click() {
  if (!isClickable()) return;
  // Copies: a call may rebind the button, add listeners or destroy it outright.
  auto calls = onClick;
  auto listeners = listeners_;
  for (const MethodCall& call : calls) call.invoke();
  for (auto& listener : listeners) listener();
}

bool Button::calls(std::string_view signature) const {
  for (const MethodCall& call : onClick)
    if (call.signature() == signature) return true;
  return false;
}

}  // namespace hw
