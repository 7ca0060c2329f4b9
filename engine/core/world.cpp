// The world's frame, lifecycle bookkeeping, destruction, delayed calls and routines.
#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeindex>

#include "engine/core/component_type.h"
#include "engine/core/log.h"

namespace hw {

// Runs the frame and owns the objects, systems and routines. frame() loads a requested scene,
// advances the clock, runs systems, components, delayed calls and routines in a fixed order, then
// destroys what was marked. Destruction has two halves: destroyObjectTree runs hooks, sets flags
// and releases handles, and collectGarbage frees the memory later, so loops holding raw pointers
// can still read the flags. While a batch is open, hooks are held back until endBatch, which lets
// a scene be built whole before commitScene removes the old one.
World::World() = default;

World::~World() {
  // Everything goes, persistent or not, with its hooks, before the systems. By index: a hook
  // may create objects, and they go too.
  sweepRoots_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (Object* o = objects_[i].get(); !o->destroyed_ && !o->parent_) destroyObjectTree(o, true);
  sweepDeadRoots();
  // Destroying a suspended routine runs the destructors of its locals, so this comes before the
  // components they may refer to are freed.
  routines_.clear();
  collectGarbage();
  systems_.clear();
}

Object* World::createObject(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object* o = objects_.back().get();
  o->parent_ = parent;
  // parent_ must be set first, because siblings() picks the list from it.
  o->appendTo(o->siblings());
  // Set directly, not through refreshActive: there are no components yet whose hooks could run.
  o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  if (batchOpen_) {
    o->inBatch_ = true;
    batchObjects_.push_back(o);
  }
  return o;
}

void World::componentAttached(Component& c) {
  // typeid of the reference gives the component's dynamic type, so the lookup finds the derived
  // class.
  c.type_ = findComponentType(typeid(c));
  if (c.hasUpdate_) updateList_.push_back(&c);
  if (!batchOpen_ && c.object_->activeInHierarchy_) runAwakeAndEnable(c);
}

// awake runs once, even for a disabled component; onEnable runs on each change to enabled and
// active. Each flag is set before its hook, so a hook that leads back here does not run itself
// again.
void World::runAwakeAndEnable(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Checked afresh, as awake may have disabled or destroyed the component or deactivated its
  // object.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
    c.enabledCalled_ = true;
    c.onEnable();
    if (!c.started_) pendingStart_.push_back(&c);
  }
}

void World::runDisable(Component& c) {
  // Pairs each onDisable with an earlier onEnable; a component that was never enabled gets
  // neither.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

void World::activationChanged(Object& o, bool nowActive) {
  // In a batch only the flags change; endBatch acts on the state they end up in.
  if (batchOpen_) return;
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (nowActive)
      runAwakeAndEnable(c);
    else
      runDisable(c);
  }
}

void World::componentEnabledChanged(Component& c) {
  if (batchOpen_ || c.destroyed_) return;
  if (c.enabled_ && c.object_->activeInHierarchy_)
    runAwakeAndEnable(c);
  else
    runDisable(c);
}

void World::beginBatch() {
  batchOpen_ = true;
  batchObjects_.clear();
}

void World::endBatch() {
  batchOpen_ = false;
  // Taken out first, because a hook below may open a batch of its own, which clears the member
  // list.
  auto created = std::move(batchObjects_);
  batchObjects_.clear();
  for (auto& h : created)
    if (Object* o = h.get()) o->inBatch_ = false;
  // Creation order is hierarchy order: parents were created before their children.
  for (auto& h : created) {
    Object* o = h.get();
    // Called directly, since refreshActive would see no change in a flag that is already set. An
    // object destroyed by an earlier hook resolves to null and is skipped.
    if (o && o->activeInHierarchy_) activationChanged(*o, true);
  }
}

void World::discardBatch() {
  batchOpen_ = false;
  auto created = std::move(batchObjects_);
  batchObjects_.clear();
  for (auto& h : created)
    if (Object* o = h.get()) o->inBatch_ = false;
  for (auto& h : created)
    if (Object* o = h.get(); o && !o->parent_) destroyObjectTree(o, false);
  collectGarbage();
}

void World::commitScene(int index, std::string name) {
  // Collected first, because destruction edits roots_. The new scene's roots are told apart by
  // inBatch_, which endBatch clears only after the old scene is gone.
  std::vector<Object*> old;
  for (Object* r : roots_)
    if (!r->inBatch_ && !isPersistent(r)) old.push_back(r);
  destroyRoots(old);
  collectGarbage();
  forEachSystem(&System::sceneUnloaded);
  sceneIndex_ = index;
  sceneName_ = std::move(name);
  log::info("scene loaded: " + std::to_string(index) + " " + sceneName_);
  endBatch();
}

// Unlike commitScene, this also takes roots made in a batch that is still open.
void World::unloadScene() {
  std::vector<Object*> old;
  for (Object* r : roots_)
    if (!isPersistent(r)) old.push_back(r);
  destroyRoots(old);
  collectGarbage();
  forEachSystem(&System::sceneUnloaded);
}

void World::destroyRoots(const std::vector<Object*>& roots) {
  // One by one, each root leaving the front of the list would move all the others up.
  sweepRoots_ = true;
  for (Object* r : roots) destroyObjectTree(r, true);
  sweepDeadRoots();
}

void World::sweepDeadRoots() {
  sweepRoots_ = false;
  // Set by detachFromParent when it left a dead root in the list.
  if (!rootsToSweep_) return;
  rootsToSweep_ = false;
  roots_.erase(
      std::remove_if(roots_.begin(), roots_.end(), [](Object* r) { return r->destroyed_; }),
      roots_.end());
  rootOrderStale_ = true;
}

void World::dontDestroyOnLoad(Object* object) {
  if (!object) return;
  while (object->parent_) object = object->parent_;
  // The mark is kept on the root, so asking for a child preserves its whole tree.
  if (!isPersistent(object)) persistent_.push_back(object);
}

bool World::isPersistent(const Object* object) const {
  return std::find(persistent_.begin(), persistent_.end(), object) != persistent_.end();
}

Object* World::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  auto slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (Object* r : roots_) {
    // Dead roots can still be listed while a scene is being unloaded.
    if (r->destroyed_ || r->name_ != rootName) continue;
    if (slash == std::string_view::npos) return r;
    // Roots may share a name, so a miss under one goes on to the next.
    if (Object* hit = r->find(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

namespace {
template <class Pred>
Object* depthFirst(const std::vector<Object*>& list, const Pred& pred) {
  for (Object* o : list) {
    if (o->destroyed()) continue;
    if (pred(o)) return o;
    if (Object* hit = depthFirst(o->children(), pred)) return hit;
  }
  return nullptr;
}
}  // namespace

void World::missingService(const char* type) {
  std::fprintf(stderr, "the world has no %s system (installEngineSystems installs every one)\n",
               type);
  std::abort();
}

Object* World::findWithTag(std::string_view tag) const {
  return depthFirst(roots_, [tag](Object* o) { return o->activeInHierarchy() && o->tag() == tag; });
}

// Only marks: the object stays alive and findable until destroyMarked. Marking it twice does no
// harm, as the second handle is null by then.
void World::destroy(Object* object) {
  if (object && !object->destroyed_) doomedObjects_.push_back(object);
}

void World::destroy(Component* component) {
  if (component && !component->destroyed_) doomedComponents_.push_back(component);
}

void World::destroyNow(Object* object) {
  if (object && !object->destroyed_) destroyObjectTree(object, true);
}

void World::destroyObjectTree(Object* object, bool runHooks) {
  // A hook of this tree may destroy it (or an ancestor) again: that inner call skips what is
  // already on its way out, which the outer call then finishes.
  if (object->destroyed_ || object->destroying_) return;
  object->destroying_ = true;
  // Children first, so that a parent's onDestroy still sees a consistent subtree above. Not a
  // copy of the list: a hook may add children, and they go too.
  for (;;) {
    // Searched afresh each round because hooks can change the list. Taking the last child first
    // also means that its removal usually shifts no others.
    auto& kids = object->children_;
    auto next = std::find_if(kids.rbegin(), kids.rend(), [](Object* c) { return !c->destroying_; });
    if (next == kids.rend()) break;
    destroyObjectTree(*next, runHooks);
  }
  for (std::size_t i = 0; i < object->components_.size(); ++i)
    destroyComponent(object->components_[i].get(), runHooks);
  object->destroyed_ = true;
  object->activeInHierarchy_ = false;
  handles::release(object->handle_);
  // destroyed_ must be set by now: detachFromParent reads it to leave a root to the sweep.
  object->detachFromParent();
  persistent_.erase(std::remove(persistent_.begin(), persistent_.end(), object), persistent_.end());
  garbage_ = true;
}

void World::destroyComponent(Component* c, bool runHooks) {
  if (c->destroyed_ || c->destroying_) return;
  c->destroying_ = true;
  if (runHooks) {
    runDisable(*c);
    // A component that never awoke gets no onDestroy; one that did has had its onDisable first.
    if (c->awoken_) c->onDestroy();
  }
  c->destroyed_ = true;
  handles::release(c->handle_);
  garbage_ = true;
}

void World::destroyMarked() {
  // Moved out so that hooks can mark more while this list is walked; those wait for the next call.
  auto objects = std::move(doomedObjects_);
  doomedObjects_.clear();
  for (auto& h : objects)
    if (Object* o = h.get()) destroyObjectTree(o, true);
  auto comps = std::move(doomedComponents_);
  doomedComponents_.clear();
  for (auto& h : comps)
    if (Component* c = h.get()) destroyComponent(c, true);
}

void World::collectGarbage() {
  if (!garbage_) return;
  garbage_ = false;
  auto dead = [](Component* c) { return c->destroyed_; };
  // These are raw pointers, so they must go before the components are freed. Pending starts and
  // delayed calls hold handles and need no pass here.
  updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), dead),
                    updateList_.end());
  for (auto& o : objects_) {
    auto& comps = o->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [](const std::unique_ptr<Component>& c) { return c->destroyed_; }),
                comps.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return o->destroyed_; }),
                 objects_.end());
}

void World::flushDestroyed() {
  destroyMarked();
  collectGarbage();
}

void World::startPending() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& h : pending) {
    Component* c = h.get();
    // A component disabled since it was queued is dropped; enabling it queues it again. One queued
    // twice is stopped by started_.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
}

void World::updateComponents() {
  // Components added during the walk wait for the next frame.
  const std::size_t count = updateList_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->object_->activeInHierarchy_) c->update();
  }
}

void World::invoke(Component* target, std::string name, float delaySeconds) {
  if (!target) return;
  // Due in game time: at 10 with a delay of 2.5 it runs in the first frame to reach 12.5, and a
  // time scale of 0 holds it back.
  invocations_.push_back({target, std::move(name), time_.time + delaySeconds});
}

void World::cancelInvoke(Component* target, std::string_view name) {
  // Only marked, since a called method may cancel while runInvocations walks the vector. An empty
  // name cancels all of the target's calls.
  for (auto& inv : invocations_)
    if (inv.target.get() == target && (name.empty() || inv.method == name)) inv.done = true;
}

bool World::isInvoking(const Component* target, std::string_view name) const {
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
    return !inv.done && inv.target.get() == target && (name.empty() || inv.method == name);
  });
}

void World::runInvocations() {
  // Calls added during the walk wait for the next frame, even with no delay.
  const std::size_t count = invocations_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (invocations_[i].done || invocations_[i].dueTime > time_.time) continue;
    // Marked before the call, so isInvoking no longer counts it and the method can schedule itself
    // again.
    invocations_[i].done = true;
    Handle<Component> target = invocations_[i].target;
    std::string method = invocations_[i].method;  // the vector may grow during the call
    Component* c = target.get();
    if (!c) continue;
    if (const ComponentType* type = c->type())
      type->callByName(*c, method);
    else
      log::error("no method '" + method + "' on " + c->typeName());
  }
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [](const Invocation& inv) { return inv.done || !inv.target; }),
                     invocations_.end());
}

void World::scheduleRoutine(RunningRoutine& r) {
  switch (r.routine.waitKind()) {
    case Routine::WaitKind::RealSeconds:
      r.real = true;
      r.due = time_.unscaledTime + r.routine.waitSeconds();
      break;
    case Routine::WaitKind::GameSeconds:
      r.real = false;
      r.due = time_.time + r.routine.waitSeconds();
      break;
    default:
      r.real = false;
      r.due = time_.time;
      break;
  }
  // Even a wait of 0 seconds lasts until the next frame.
  r.dueFrame = time_.frameCount + 1;
}

void World::startRoutine(Component* owner, Routine routine) {
  if (!owner || routine.done()) return;
  // Held by pointer, so a routine that starts another may grow routines_ without moving the entry
  // being run.
  auto r = std::make_unique<RunningRoutine>();
  r->owner = owner;
  r->routine = std::move(routine);
  scheduleRoutine(*r);
  routines_.push_back(std::move(r));
}

void World::stopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r->owner.get() == owner) r->stopped = true;
}

void World::runRoutines() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RunningRoutine& r = *routines_[i];
    Component* owner = r.owner.get();
    // An inactive owner ends the routine for good, not just for a pause; merely disabling the
    // component does not.
    if (r.stopped || !owner || !owner->object().activeInHierarchy()) {
      r.stopped = true;
      continue;
    }
    double now = r.real ? time_.unscaledTime : time_.time;
    // The small tolerance keeps rounding in the summed clock from costing a whole extra frame.
    if (time_.frameCount < r.dueFrame || now + 1e-9 < r.due) continue;
    r.routine.resume();
    if (r.routine.done())
      r.stopped = true;
    else
      scheduleRoutine(r);
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(),
                     [](const std::unique_ptr<RunningRoutine>& r) { return r->stopped; }),
      routines_.end());
}

void World::forEachSystem(void (System::*hook)(World&)) {
  // By index: a system may be added (found on first use) while the others run.
  for (std::size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*hook)(*this);
}

void World::frame(float realDeltaSeconds) {
  if (pendingScene_) {
    int index = *pendingScene_;
    // Cleared before loading, so a request made by the loader is kept for the next frame.
    pendingScene_.reset();
    if (sceneLoader_)
      sceneLoader_(*this, index);
    else
      log::error("no scene loader: cannot load scene " + std::to_string(index));
  }
  time_.unscaledDeltaTime = realDeltaSeconds;
  // The scale is read once here, so a change during the frame counts from the next one: 0.02 real
  // seconds at 0.5 give 0.01.
  time_.deltaTime = realDeltaSeconds * time_.timeScale;
  time_.unscaledTime += realDeltaSeconds;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  forEachSystem(&System::preUpdate);
  // Before the updates, so a component started here also gets its first update in this frame.
  startPending();
  updateComponents();
  forEachSystem(&System::postUpdate);
  runInvocations();
  runRoutines();
  forEachSystem(&System::contacts);
  forEachSystem(&System::render);
  // Comes after drawing, so an object marked with destroy() during this frame is still there for
  // contacts and render.
  destroyMarked();
  collectGarbage();
}

}  // namespace hw
