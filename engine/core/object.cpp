// Objects: hierarchy, activation and transforms.
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace hw {

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  handle_ = handles::allocate(this);
}

Object::~Object() {
  handles::release(handle_);
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parents are told first, then their children, in sibling order.
  world_->activationChanged(*this, now);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

std::size_t Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots();
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Object::setSiblingIndex(std::size_t index) {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Object::setAsLastSibling() {
  setSiblingIndex(static_cast<std::size_t>(-1));
}

void Object::detachFromParent() {
  auto& list = parent_ ? parent_->children_ : world_->roots_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
  // A destroyed object's memory goes at the end of the frame: nothing may hang under it then.
  if (destroyed_ || (parent && parent->destroyed_)) return;
  Vec3 wp = position(), wr = rotation(), ws = lossyScale();
  detachFromParent();
  parent_ = parent;
  (parent ? parent->children_ : world_->roots_).push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

Object* Object::find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : at->children_)
      if (c->name_ == part && !c->destroyed_) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::isDescendantOf(const Object* ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

Vec3 Object::localToWorld(Vec3 p) const {
  for (const Object* o = this; o; o = o->parent_) {
    Vec2 r = rotate({p.x * o->localScale_.x, p.y * o->localScale_.y}, o->localRotation_.z);
    p = {r.x + o->localPosition_.x, r.y + o->localPosition_.y,
         p.z * o->localScale_.z + o->localPosition_.z};
  }
  return p;
}

Vec3 Object::worldToLocal(Vec3 p) const {
  // Undo the chain from the root down to this object.
  std::vector<const Object*> chain;
  for (const Object* o = this; o; o = o->parent_) chain.push_back(o);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Object* o = *it;
    Vec2 d = rotate({p.x - o->localPosition_.x, p.y - o->localPosition_.y}, -o->localRotation_.z);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    p = {safeDiv(d.x, o->localScale_.x), safeDiv(d.y, o->localScale_.y),
         safeDiv(p.z - o->localPosition_.z, o->localScale_.z)};
  }
  return p;
}

Vec3 Object::position() const {
  return parent_ ? parent_->localToWorld(localPosition_) : localPosition_;
}

void Object::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->worldToLocal(world) : world;
}

Vec3 Object::rotation() const {
  Vec3 r = localRotation_;
  for (const Object* o = parent_; o; o = o->parent_) r = r + o->localRotation_;
  return r;
}

void Object::setRotation(Vec3 world) {
  Vec3 pr = parent_ ? parent_->rotation() : Vec3{};
  localRotation_ = world - pr;
}

Vec3 Object::lossyScale() const {
  Vec3 s = localScale_;
  for (const Object* o = parent_; o; o = o->parent_)
    s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
  return s;
}

Component* Object::attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  raw->handle_ = handles::allocate(raw);
  components_.push_back(std::move(component));
  world_->componentAttached(*raw);
  return raw;
}

}  // namespace hw
