// An ads SDK event: handlers attached and detached by the client, called by the SDK.
//
//   int id = interstitial->onAdLoaded.add(this, [this] { HandleInterstitialLoaded(); });
//   interstitial->onAdLoaded.remove(id);
//
// A handler added with an owner component ends silently once that component is destroyed.
// The SDK calls handlers on the main thread during a frame, never inside the client call
// that caused the event.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace hw::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  int add(Handler handler) { return attach(false, nullptr, std::move(handler)); }
  int add(Component* owner, Handler handler) {
    return attach(true, Handle<Component>(owner), std::move(handler));
  }
  // Detaching an id that is gone does nothing.
  void remove(int id) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
  }
  void clear() { entries_.clear(); }
  // Handlers that would run now (owners alive).
  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive(); }));
  }
  bool empty() const { return size() == 0; }

  // Calls the handlers attached now, in the order attached; one removed by an earlier
  // handler of the same emit is skipped, one added during it waits for the next emit.
  void emit(const Args&... args) {
    std::vector<Entry> now = entries_;
    for (const Entry& e : now) {
      bool stillAttached = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& x) { return x.id == e.id; });
      if (stillAttached && e.alive()) e.handler(args...);
    }
  }

 private:
  struct Entry {
    int id;
    bool owned;
    Handle<Component> owner;
    Handler handler;
    bool alive() const { return !owned || owner.get() != nullptr; }
  };
  int attach(bool owned, Handle<Component> owner, Handler handler) {
    entries_.push_back({++lastId_, owned, owner, std::move(handler)});
    return lastId_;
  }

  std::vector<Entry> entries_;
  int lastId_ = 0;
};

}  // namespace hw::ads
