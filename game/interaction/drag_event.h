// An event without arguments that a draggable item raises: others subscribe and unsubscribe,
// only the item (a DraggableItem, or the wood level's Drag_S1) raises it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw {

class DraggableItem;
class Drag_S1;

class DragEvent {
 public:
  using Callback = std::function<void()>;

  // Returns an id for unsubscribe. With an owner, the callback ends silently once the owner
  // is destroyed, so a subscriber that dies first is never called.
  int subscribe(Callback callback, Handle<Component> owner = {});
  // Removes the subscription; an unknown id does nothing.
  void unsubscribe(int id);
  bool hasSubscribers() const { return !subscribers_.empty(); }

 private:
  friend class DraggableItem;
  friend class Drag_S1;
  class Drag_S1;
  struct Subscriber {
    int id;
    Callback callback;
    Handle<Component> owner;
    bool owned;
  };
  // Calls every live subscriber in subscription order; callbacks may (un)subscribe.
  void raise();

  std::vector<Subscriber> subscribers_;
  int nextId_ = 1;
};

}  // namespace hw
