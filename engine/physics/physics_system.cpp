// Trigger contacts on Box2D's dynamic AABB tree and its exact overlap test.
//
// Box2D's world step needs a dynamic body in every sensor pair and solves far more than
// triggers need; the broad phase plus b2TestOverlap is the part we use, arranged the way
// Box2D's contact manager arranges it:
//   sync           each collider's geometry follows its object; a proxy that leaves its fat
//                  box is moved in the tree and queued for a pair search
//   findNewPairs   the queued proxies query the tree; new pairs (one side a trigger) are kept
//   updateContacts pairs whose fat boxes part are dropped; pairs with a changed side are
//                  tested exactly, and a pair that starts to overlap becomes an entry
//   deliver        after the step, entries go to the components of both objects
#include "engine/physics/physics_system.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_geometry.h"
#include "engine/physics/hierarchy_order.h"

namespace hw {

struct PhysicsSystem::Impl {
  struct Proxy {
    Collider* collider = nullptr;  // null: a free slot
    int tree = b2_nullNode;
    ColliderGeometry geometry;
    bool trigger = false;
    bool changed = false;  // geometry or trigger flag changed since the last step
    bool queued = false;   // in `moved`
  };
  struct Contact {
    int a, b;  // slots, a < b
    bool touching = false;
    bool fresh = true;
  };
  struct Entry {
    Handle<Collider> a, b;
  };

  static std::uint64_t pairKey(int a, int b) {
    return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
  }

  b2DynamicTree tree;
  std::vector<Proxy> proxies;
  std::vector<int> freeSlots;
  std::vector<int> moved;  // slots whose pairs are searched at the next step
  std::vector<Contact> contacts;
  std::unordered_set<std::uint64_t> pairs;
  std::vector<Entry> entries;
  std::size_t live = 0;

  void queue(int slot) {
    if (!proxies[slot].queued) {
      proxies[slot].queued = true;
      moved.push_back(slot);
    }
  }

  void syncProxy(int slot) {
    Proxy& p = proxies[slot];
    const Collider& c = *p.collider;
    bool circle = c.shape() == Collider::Shape::Circle;
    GeometryKey key = geometryKeyOf(c);
    if (p.tree == b2_nullNode) {
      buildGeometry(p.geometry, key, circle);
      p.tree = tree.CreateProxy(p.geometry.bounds(), reinterpret_cast<void*>(std::intptr_t{slot}));
      p.trigger = c.isTrigger;
      p.changed = true;
      queue(slot);
      return;
    }
    if (c.isTrigger != p.trigger) {
      // A pair may have become eligible (or stopped being so): search again.
      p.trigger = c.isTrigger;
      p.changed = true;
      queue(slot);
    }
    if (key == p.geometry.key && circle == p.geometry.circle) return;
    Vec2 before = p.geometry.key.centre;
    buildGeometry(p.geometry, key, circle);
    p.changed = true;
    b2Vec2 displacement{(key.centre.x - before.x) * kBox2dScale,
                        (key.centre.y - before.y) * kBox2dScale};
    if (tree.MoveProxy(p.tree, p.geometry.bounds(), displacement)) queue(slot);
  }

  void sync() {
    for (std::size_t i = 0; i < proxies.size(); ++i)
      if (proxies[i].collider) syncProxy(static_cast<int>(i));
  }

  void addPair(int a, int b) {
    if (a == b) return;
    const Proxy &pa = proxies[a], &pb = proxies[b];
    if (!pa.trigger && !pb.trigger) return;
    if (&pa.collider->object() == &pb.collider->object()) return;
    if (a > b) std::swap(a, b);
    if (pairs.insert(pairKey(a, b)).second) contacts.push_back({a, b});
  }

  // b2DynamicTree::Query calls back into this.
  struct Finder {
    Impl* impl;
    int slot;
    bool QueryCallback(int proxyId) {
      impl->addPair(
          slot, static_cast<int>(reinterpret_cast<std::intptr_t>(impl->tree.GetUserData(proxyId))));
      return true;
    }
  };

  void findNewPairs() {
    for (int slot : moved) {
      Proxy& p = proxies[slot];
      p.queued = false;
      if (!p.collider) continue;
      Finder finder{this, slot};
      tree.Query(&finder, tree.GetFatAABB(p.tree));
    }
    moved.clear();
  }

  void updateContacts() {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
      Contact c = contacts[i];
      const Proxy &a = proxies[c.a], &b = proxies[c.b];
      bool drop = !a.trigger && !b.trigger;
      if (!drop && (c.fresh || a.changed || b.changed)) {
        if (!b2TestOverlap(tree.GetFatAABB(a.tree), tree.GetFatAABB(b.tree))) {
          drop = true;
        } else {
          bool now = a.geometry.overlaps(b.geometry);
          if (now && !c.touching) {
            // The trigger's side hears first (the target that takes the item, say).
            if (a.trigger)
              entries.push_back({a.collider, b.collider});
            else
              entries.push_back({b.collider, a.collider});
          }
          c.touching = now;
          c.fresh = false;
        }
      }
      if (drop)
        pairs.erase(pairKey(c.a, c.b));
      else
        contacts[keep++] = c;
    }
    contacts.resize(keep);
    for (Proxy& p : proxies) p.changed = false;
  }

  void removeSlot(int slot) {
    Proxy& p = proxies[slot];
    if (p.tree != b2_nullNode) tree.DestroyProxy(p.tree);
    auto involved = [slot](const Contact& c) { return c.a == slot || c.b == slot; };
    for (const Contact& c : contacts)
      if (involved(c)) pairs.erase(pairKey(c.a, c.b));
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), involved), contacts.end());
    if (p.queued) moved.erase(std::remove(moved.begin(), moved.end(), slot), moved.end());
    p.collider = nullptr;
    p.tree = b2_nullNode;
    p.queued = p.changed = p.trigger = false;
    freeSlots.push_back(slot);
    --live;
  }
};

namespace {

// Tells the active, enabled components of `receiver` that `other` entered. Handles, because a
// callback may destroy the next component, the object or `other`.
void sendTriggerEnter(Object& receiver, const Handle<Collider>& other) {
  std::vector<Handle<Component>> targets;
  for (auto& c : receiver.components()) targets.emplace_back(c.get());
  for (auto& h : targets) {
    Component* c = h.get();
    Collider* o = other.get();
    if (!o) return;
    if (c && c->isActiveAndEnabled()) c->onTriggerEnter(*o);
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>()) {
  for (Collider* c : world.findComponents<Collider>())
    if (c->isActiveAndEnabled()) add(*c);
}

PhysicsSystem::~PhysicsSystem() {
  // Colliders may outlive a system that a test built by hand; they must not call back.
  for (auto& p : impl_->proxies)
    if (p.collider) {
      p.collider->system_ = nullptr;
      p.collider->slot_ = -1;
    }
}

std::size_t PhysicsSystem::colliderCount() const {
  return impl_->live;
}

void PhysicsSystem::add(Collider& collider) {
  if (collider.system_) return;
  int slot;
  if (!impl_->freeSlots.empty()) {
    slot = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    slot = static_cast<int>(impl_->proxies.size());
    impl_->proxies.emplace_back();
  }
  impl_->proxies[slot].collider = &collider;
  collider.system_ = this;
  collider.slot_ = slot;
  ++impl_->live;
  // The shape is built (and the pair search queued) at the next sync.
}

void PhysicsSystem::remove(Collider& collider) {
  if (collider.system_ != this) return;
  impl_->removeSlot(collider.slot_);
  collider.system_ = nullptr;
  collider.slot_ = -1;
}

void PhysicsSystem::contacts(World&) {
  Impl& m = *impl_;
  m.sync();
  m.findNewPairs();
  m.updateContacts();
  // Delivery may enable, disable or destroy colliders: that changes the proxies at once, and
  // the pairs it makes or ends are seen at the next step.
  auto entries = std::move(m.entries);
  m.entries.clear();
  if (entries.size() > 1) {
    // Hierarchy order of the receiving sides, not the tree's order: what the scene shows.
    using Path = std::vector<std::size_t>;
    std::vector<std::pair<std::pair<Path, Path>, Impl::Entry>> keyed;
    for (auto& e : entries)
      keyed.push_back({{hierarchyPath(e.a->object()), hierarchyPath(e.b->object())}, e});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
  }
  for (auto& e : entries) {
    Collider *a = e.a.get(), *b = e.b.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    sendTriggerEnter(a->object(), e.b);
    if (Collider* again = e.b.get()) sendTriggerEnter(again->object(), e.a);
  }
}

std::vector<Collider*> PhysicsSystem::overlapPoint(Vec2 world) {
  return pointQuery(world, false);
}

std::vector<Collider*> PhysicsSystem::pressPoint(Vec2 world) {
  return pointQuery(world, true);
}

std::vector<Collider*> PhysicsSystem::pointQuery(Vec2 world, bool pressAreas) {
  Impl& m = *impl_;
  m.sync();
  struct PointQuery {
    Impl* impl;
    Vec2 point;
    std::vector<Collider*> hits;
    bool QueryCallback(int proxyId) {
      int slot = static_cast<int>(reinterpret_cast<std::intptr_t>(impl->tree.GetUserData(proxyId)));
      const Impl::Proxy& p = impl->proxies[slot];
      if (p.geometry.contains(point)) hits.push_back(p.collider);
      return true;
    }
  } query{&m, world, {}};
  b2Vec2 p{world.x * kBox2dScale, world.y * kBox2dScale};
  m.tree.Query(&query, b2AABB{p, p});
  // Press areas reach past the shapes' bounds, so the tree cannot find them: a scan (a scene
  // has tens of colliders).
  if (pressAreas)
    for (const Impl::Proxy& proxy : m.proxies) {
      if (!proxy.collider || proxy.geometry.empty) continue;
      const Vec2 size = proxy.collider->pressSize;
      if (size.x <= 0 || size.y <= 0) continue;
      if (std::find(query.hits.begin(), query.hits.end(), proxy.collider) != query.hits.end())
        continue;
      const Vec2 d = world - proxy.geometry.key.centre;
      if (std::abs(d.x) <= size.x / 2 && std::abs(d.y) <= size.y / 2)
        query.hits.push_back(proxy.collider);
    }
  // Topmost first: later in hierarchy order; on one object, the later-added collider.
  std::vector<std::pair<std::vector<std::size_t>, Collider*>> keyed;
  for (Collider* c : query.hits) keyed.emplace_back(hierarchyPath(c->object()), c);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<Collider*> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

bool PhysicsSystem::touching(const Collider& a, const Collider& b) const {
  if (a.system_ != this || b.system_ != this) return false;
  int x = std::min(a.slot_, b.slot_), y = std::max(a.slot_, b.slot_);
  for (const auto& c : impl_->contacts)
    if (c.a == x && c.b == y) return c.touching;
  return false;
}

}  // namespace hw
