// A named node of the scene tree: transform, active flag, tag, children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class World;

class Object {
 public:
  Object(World& world, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  HandleId handleId() const { return handle_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the lifecycle hooks of every object whose active-in-hierarchy state changes.
  void setActive(bool active);

  // Hierarchy. Roots have no parent; children keep their sibling order.
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  Object* child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  void setAsLastSibling();
  // Re-parents (null: to the root); keepWorld keeps the world position, rotation and scale.
  // Refused (nothing changes) for a destroyed object or a destroyed new parent.
  void setParent(Object* parent, bool keepWorld = true);
  // Finds a descendant by a path of child names ("Tray/Slot0/Rug").
  Object* find(std::string_view path) const;
  // "Root/Child/Leaf": the names from the root down to this object.
  std::string path() const;
  bool isDescendantOf(const Object* ancestor) const;

  // Local transform: position in the parent's units, rotation in degrees, scale.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localRotation() const { return localRotation_; }
  void setLocalRotation(Vec3 r) { localRotation_ = r; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  // World transform, composed through the parents (2D: rotation about z).
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 rotation() const;
  void setRotation(Vec3 world);
  Vec3 lossyScale() const;
  // Maps a point between this object's local space and the world.
  Vec3 localToWorld(Vec3 local) const;
  Vec3 worldToLocal(Vec3 world) const;

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> component);
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // Depth-first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Object* c : children_)
      if (T* t = c->template getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Object* c : children_) c->getComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  bool destroyed() const { return destroyed_; }

 private:
  friend class World;
  friend class Component;
  void refreshActive(bool parentActive);
  void detachFromParent();

  World* world_;
  HandleId handle_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the world adopts the object
  bool destroyed_ = false;
  bool destroying_ = false;  // its destruction has begun (hooks may be running)
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 localPosition_{0, 0, 0};
  Vec3 localRotation_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace hw
