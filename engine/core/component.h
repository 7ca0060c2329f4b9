// Base of every component: its object, its enabled flag and the lifecycle hooks the world calls.
//
// Lifecycle, in the order a component sees it (see engine/core/README.md):
//   awake      once, when its object is first active in the hierarchy (or at scene load)
//   onEnable   each time it becomes active and enabled
//   start      once, before its first update, only while active and enabled
//   update     every frame while active and enabled
//   onDisable  each time it stops being active and enabled
//   onDestroy  once, when it or its object is destroyed
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/handle.h"

namespace hw {

class Object;
class World;
class Collider;
struct ComponentType;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  Object& object() const { return *object_; }
  World& world() const;
  HandleId handleId() const { return handle_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The registered type; null for unregistered test components. engine/scene's typeInfoOf
  // gives its fields and methods.
  const ComponentType* type() const { return type_; }
  const std::string& typeName() const;

  // Hooks the world calls; see the lifecycle above.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Events delivered to every component of an object.
  // A trigger collider of this object or the other started to overlap (once per entry).
  virtual void onTriggerEnter(Collider& /*other*/) {}
  // The pointer went down on this object's collider, is held (every frame), went up.
  virtual void onTouchDown() {}
  virtual void onTouchDrag() {}
  virtual void onTouchUp() {}

 private:
  friend class Object;
  friend class World;
  template <class T, class... Args>
  friend std::unique_ptr<T> makeComponent(Args&&... args);
  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  HandleId handle_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
  bool destroyed_ = false;
  bool destroying_ = false;  // its onDisable/onDestroy are running or have run
  // The world calls update() only when this is set: false for a type that does not override
  // it (renderers, colliders), so the frame walks only components with work to do. One made
  // without makeComponent is assumed to update.
  bool hasUpdate_ = true;
};

// True when T or a base between it and Component declares update().
template <class T>
inline constexpr bool overridesUpdate =
    !std::is_same_v<decltype(&T::update), void (Component::*)()>;

// Makes a component of type T, noting whether its type has an update.
template <class T, class... Args>
std::unique_ptr<T> makeComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->hasUpdate_ = overridesUpdate<T>;
  return c;
}

}  // namespace hw
