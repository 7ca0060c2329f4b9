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
  // O(1) while the sibling list is unchanged: a change renumbers the list on the next query.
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
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    transformChanged();
  }
  Vec3 localRotation() const { return localRotation_; }
  void setLocalRotation(Vec3 r) {
    localRotation_ = r;
    transformChanged();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    transformChanged();
  }

  // World transform, composed through the parents (2D: rotation about z). Cached: computed
  // on the first query after this object's or an ancestor's transform or parent changed.
  Vec3 position() const {
    const WorldTransform& w = worldXf();
    return {w.xy.tx, w.xy.ty, w.z.tx};
  }
  void setPosition(Vec3 world);
  Vec3 rotation() const { return worldXf().rotation; }
  void setRotation(Vec3 world);
  Vec3 lossyScale() const { return worldXf().scale; }
  // Maps a point between this object's local space and the world.
  Vec3 localToWorld(Vec3 local) const {
    const WorldTransform& w = worldXf();
    return {w.xy.applyX(local), w.xy.applyY(local), w.z.a * local.z + w.z.tx};
  }
  Vec3 worldToLocal(Vec3 world) const {
    const WorldTransform& w = worldXf();
    return {w.inverseXy.applyX(world), w.inverseXy.applyY(world),
            w.inverseZ.a * world.z + w.inverseZ.tx};
  }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = makeComponent<T>(std::forward<Args>(args)...);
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
  // x' = a x + c y + tx, y' = b x + d y + ty (for z only a and tx are used).
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float applyX(Vec3 p) const { return a * p.x + c * p.y + tx; }
    float applyY(Vec3 p) const { return b * p.x + d * p.y + ty; }
  };
  // The parts most queries read (the plane map, rotation, scale) come first.
  struct WorldTransform {
    Affine xy;                   // local -> world
    Vec3 rotation{0, 0, 0};      // the sum of the local rotations up the chain
    Vec3 scale{1, 1, 1};         // the product of the local scales
    Affine z;                    // local -> world
    Affine inverseXy, inverseZ;  // world -> local; an axis of scale 0 maps to 0
  };
  const WorldTransform& worldXf() const {
    if (worldDirty_) computeWorld();
    return worldCache_;
  }
  void computeWorld() const;
  // Marks this object's world transform and its subtree's stale. A stale object's
  // descendants are all stale, so the walk stops at the first one it finds.
  void transformChanged() {
    if (!worldDirty_) markWorldDirty();
  }
  void markWorldDirty();
  void refreshActive(bool parentActive);
  void detachFromParent();
  // The list this object is in (its parent's children or the world's roots) and its place
  // there, renumbering the list if it changed since it was last numbered.
  std::vector<Object*>& siblings() const;
  std::size_t indexInSiblings() const;
  void siblingsChanged() const;
  void appendTo(std::vector<Object*>& list);

  World* world_;
  // The transform first, local then cached world, hot parts side by side: a tween's write
  // touches the first cache line or two, a collider's world query the next.
  mutable bool worldDirty_ = true;
  Vec3 localPosition_{0, 0, 0};
  Vec3 localRotation_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable WorldTransform worldCache_;
  HandleId handle_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the world adopts the object
  bool destroyed_ = false;
  bool destroying_ = false;  // its destruction has begun (hooks may be running)
  bool inBatch_ = false;     // made in the world's open batch
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  mutable std::size_t siblingIndex_ = 0;  // valid while the list's order is not stale
  mutable bool childOrderStale_ = false;  // children_ changed since they were numbered
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace hw
