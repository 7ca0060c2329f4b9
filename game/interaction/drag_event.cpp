// Subscription bookkeeping of a draggable item's events.
#include "game/interaction/drag_event.h"

#include <algorithm>

namespace hw {

int DragEvent::subscribe(Callback callback, Handle<Component> owner) {
  int id = nextId_++;
  bool owned = owner.id().index != 0;
  subscribers_.push_back({id, std::move(callback), owner, owned});
  return id;
}

void DragEvent::unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

void DragEvent::raise() {
  std::erase_if(subscribers_, [](const Subscriber& s) { return s.owned && !s.owner; });
  if (subscribers_.empty()) return;
  // A copy: a callback may subscribe or unsubscribe while the event is being raised.
  std::vector<Subscriber> now = subscribers_;
  for (const Subscriber& s : now) {
    if (s.owned && !s.owner) continue;
    bool stillSubscribed = std::any_of(subscribers_.begin(), subscribers_.end(),
                                       [&](const Subscriber& t) { return t.id == s.id; });
    if (stillSubscribed) s.callback();
  }
}

}  // namespace hw
