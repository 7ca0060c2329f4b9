// An action that belongs to a component: it runs only while that component lives, so an
// action kept past its scene (a reward callback, say) never reaches into freed objects.
//
//   OwnedAction grant(this, [this] { stars->setActive(true); });
//   grant.run();  // does nothing once `this` is destroyed
#pragma once

#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class OwnedAction {
 public:
  OwnedAction() = default;
  OwnedAction(Component* owner, std::function<void()> action)
      : owner_(owner), action_(std::move(action)) {}

  // Runs the action if there is one and its owner still lives; says whether it ran.
  bool run() const {
    if (!action_ || !owner_.get()) return false;
    // A copy: the action may replace the very OwnedAction that holds it.
    std::function<void()> action = action_;
    action();
    return true;
  }
  bool empty() const { return !action_; }

 private:
  Handle<Component> owner_;
  std::function<void()> action_;
};

}  // namespace hw
