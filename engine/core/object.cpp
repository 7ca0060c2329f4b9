// Objects: hierarchy, activation and transforms.
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace hw {

// Keeps an object's place in the tree, its active state and its cached world transform in step. A
// transform change only marks caches stale down the subtree; the next world query rebuilds them
// through the parents. Sibling numbers work the same way, with the stale flag held by the parent,
// or by the world for roots. Objects point to each other without owning, since the world holds
// them, and refreshActive reports activation changes to the world, which runs the component hooks.
Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  handle_ = handles::allocate(this);
}

// For an object the world has already destroyed, the generation has moved on and this second
// release does nothing.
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
  // Descendants depend on this object only through this value, so an unchanged value ends the
  // walk.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parents are told first, then their children, in sibling order.
  world_->activationChanged(*this, now);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

std::vector<Object*>& Object::siblings() const {
  return parent_ ? parent_->children_ : world_->roots_;
}

void Object::siblingsChanged() const {
  (parent_ ? parent_->childOrderStale_ : world_->rootOrderStale_) = true;
}

std::size_t Object::indexInSiblings() const {
  bool& stale = parent_ ? parent_->childOrderStale_ : world_->rootOrderStale_;
  if (stale) {
    const auto& list = siblings();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->siblingIndex_ = i;
    stale = false;
  }
  // An object that is in no list keeps its last number, so callers check that the list really
  // holds it there.
  return siblingIndex_;
}

void Object::appendTo(std::vector<Object*>& list) {
  // Numbered at once unless the list is to be renumbered anyway.
  siblingIndex_ = list.size();
  list.push_back(this);
}

std::size_t Object::siblingIndex() const {
  // A destroyed object is in no list any more: one past the end, as for any stranger.
  if (destroyed_) return siblings().size();
  return indexInSiblings();
}

void Object::setSiblingIndex(std::size_t index) {
  auto& list = siblings();
  std::size_t at = indexInSiblings();
  if (at >= list.size() || list[at] != this) return;
  index = std::min(index, list.size() - 1);
  if (index == at) return;
  // The index counts places after the removal: in [A, B, C], moving A to 1 leaves [B, C], then
  // gives [B, A, C].
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
  siblingsChanged();
}

void Object::setAsLastSibling() {
  // The largest size_t, which setSiblingIndex clamps to the last place.
  setSiblingIndex(static_cast<std::size_t>(-1));
}

void Object::detachFromParent() {
  auto& list = siblings();
  if (!parent_ && destroyed_ && world_->sweepRoots_) {
    // A whole scene is being unloaded: the world drops its dead roots in one pass after.
    world_->rootsToSweep_ = true;
  } else if (std::size_t at = indexInSiblings(); at < list.size() && list[at] == this) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    if (at != list.size()) siblingsChanged();  // the ones after it moved up
  } else {
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    siblingsChanged();
  }
  parent_ = nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
  // Hanging an object under itself or its own descendant would make a cycle, and the walks up
  // parent_ would never end.
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
  // A destroyed object's memory goes at the end of the frame: nothing may hang under it then.
  if (destroyed_ || (parent && parent->destroyed_)) return;
  // Read before detaching, while the old parent chain still defines them.
  Vec3 wp = position(), wr = rotation(), ws = lossyScale();
  detachFromParent();
  parent_ = parent;
  appendTo(siblings());
  transformChanged();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // Scales multiply down the chain, so a world scale of 6 under a parent scale of 2 becomes a
    // local 3.
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  // Comes last, so that hooks see the new parent and the final transform.
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

// An empty path gives this object itself. Each step takes the first live child of that name and
// does not go back to try a namesake.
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

void Object::markWorldDirty() {
  worldDirty_ = true;
  for (Object* c : children_) c->transformChanged();
}

void Object::computeWorld() const {
  // This level alone: scale, then turn about z, then move.
  const float turn = degToRad(localRotation_.z);
  const float cs = std::cos(turn), sn = std::sin(turn);
  const Vec3 s = localScale_, t = localPosition_;
  // With scale (2, 1), a turn of 90 degrees and a move of (5, 0), the local point (1, 0) lands on
  // (5, 2).
  const Affine local{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  // Its inverse: move back, turn back, unscale (an axis of scale 0 goes to 0).
  auto inv = [](float v) { return v == 0 ? 0.f : 1 / v; };
  const float ix = inv(s.x), iy = inv(s.y), iz = inv(s.z);
  Affine back{cs * ix, -sn * iy, sn * ix, cs * iy, 0, 0};
  back.tx = -(back.a * t.x + back.c * t.y);
  back.ty = -(back.b * t.x + back.d * t.y);
  const Affine localZ{s.z, 0, 0, 1, t.z, 0}, backZ{iz, 0, 0, 1, -t.z * iz, 0};
  if (!parent_) {
    worldCache_ = {local, localRotation_, localScale_, localZ, back, backZ};
  } else {
    // Refreshes stale ancestors first, so a current object never has a stale ancestor;
    // transformChanged relies on that to stop early.
    const WorldTransform& p = parent_->worldXf();
    // then(a, b): a first, then b.
    auto then = [](const Affine& a, const Affine& b) {
      return Affine{b.a * a.a + b.c * a.b,          b.b * a.a + b.d * a.b,
                    b.a * a.c + b.c * a.d,          b.b * a.c + b.d * a.d,
                    b.a * a.tx + b.c * a.ty + b.tx, b.b * a.tx + b.d * a.ty + b.ty};
    };
    auto thenZ = [](const Affine& a, const Affine& b) {
      return Affine{b.a * a.a, 0, 0, 1, b.a * a.tx + b.tx, 0};
    };
    // The way to the world applies the local map, then the parent's; the way back needs the
    // opposite order.
    worldCache_ = {then(local, p.xy),
                   p.rotation + localRotation_,
                   {p.scale.x * s.x, p.scale.y * s.y, p.scale.z * s.z},
                   thenZ(localZ, p.z),
                   then(p.inverseXy, back),
                   thenZ(p.inverseZ, backZ)};
  }
  worldDirty_ = false;
}

void Object::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->worldToLocal(world) : world);
}

void Object::setRotation(Vec3 world) {
  // Rotations add up the chain: a world 90 under a parent at 30 is a local 60.
  setLocalRotation(parent_ ? world - parent_->rotation() : world);
}

Component* Object::attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  raw->handle_ = handles::allocate(raw);
  components_.push_back(std::move(component));
  // Owner, handle and list entry must be in place by now, because awake and onEnable may run
  // inside this call.
  world_->componentAttached(*raw);
  return raw;
}

}  // namespace hw
