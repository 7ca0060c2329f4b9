// Button clicks.
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace hw {

bool Button::isClickable() const {
  return interactable && isActiveAndEnabled() && canvasesEnabled(object());
}

void Button::click() {
  if (!isClickable()) return;
  if (clicking_) {
    log::error("button '" + object().path() + "' was clicked again by its own click");
    return;
  }
  // Copies: a call may rebind the button, add listeners or destroy it outright, so after
  // the first call `this` is only touched through a handle.
  auto calls = onClick;
  auto listeners = listeners_;
  Handle<Button> self(this);
  clicking_ = true;
  for (const MethodCall& call : calls) call.invoke();
  for (auto& listener : listeners) listener();
  if (Button* b = self.get()) b->clicking_ = false;
}

bool Button::calls(std::string_view signature) const {
  for (const MethodCall& call : onClick)
    if (call.signature() == signature) return true;
  return false;
}

Graphic* Button::shownBy() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return object().getComponent<Graphic>();
}

const Button* shownPressedButtonOf(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    for (Button* b : o->getComponents<Button>())
      if (b->isShownPressed()) return b;
  return nullptr;
}

Color displayColor(const Graphic& graphic) {
  Color c = graphic.color();
  // A target graphic is the button's own or a descendant's (an icon inside the button).
  for (const Object* o = &graphic.object(); o; o = o->parent())
    for (Button* b : o->getComponents<Button>())
      if (!b->interactable && b->shownBy() == &graphic) {
        const Color& d = b->disabledColor;
        return {c.r * d.r, c.g * d.g, c.b * d.b, c.a * d.a};
      }
  return c;
}

}  // namespace hw
