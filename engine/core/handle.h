// Generation-checked handles: a handle to a destroyed object or component resolves to null.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace hw {

class Component;
class Object;

struct HandleId {
  std::uint32_t index = 0;  // 0 is the null handle
  std::uint32_t generation = 0;
  friend bool operator==(HandleId, HandleId) = default;
};

// Dereferencing a dead handle is checked in debug and sanitizer builds: it aborts naming
// the type instead of reading through null.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define HW_HANDLE_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HW_HANDLE_CHECKS 1
#endif
#endif
#ifndef HW_HANDLE_CHECKS
#define HW_HANDLE_CHECKS 0
#endif

// The process-wide table behind all handles. Main thread only.
namespace handles {
HandleId allocate(void* target);
void release(HandleId id);
[[noreturn]] void deadHandle(const char* type);

struct Slot {
  void* target = nullptr;
  std::uint32_t generation = 1;
};
// A view of the table that allocate() keeps current, so that resolve() compiles inline into
// hot loops (tweens resolve one handle per tween per frame). Not for use elsewhere.
inline const Slot* slotData = nullptr;
inline std::uint32_t slotCount = 0;

inline void* resolve(HandleId id) {
  if (id.index == 0 || id.index >= slotCount) return nullptr;
  const Slot& slot = slotData[id.index];
  return slot.generation == id.generation ? slot.target : nullptr;
}
}  // namespace handles

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
    if (target) id_ = target->handleId();
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const {
    void* p = handles::resolve(id_);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(static_cast<Component*>(p));
    } else {
      return static_cast<T*>(p);
    }
  }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  HandleId id() const { return id_; }

  // A handle to a destroyed target equals none.
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* checked() const {
    T* p = get();
    if constexpr (HW_HANDLE_CHECKS)
      if (!p) handles::deadHandle(typeid(T).name());
    return p;
  }

  HandleId id_;
};

}  // namespace hw
