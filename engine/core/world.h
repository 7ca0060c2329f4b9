// The world: the objects of the loaded scene and the persistent ones, time, and the frame.
//
// One frame (World::frame), in this order:
//   1. load the requested scene (a load requested during a frame happens here, next frame)
//   2. advance the clocks
//   3. systems' preUpdate: ads events, input, audio voices
//   4. start components that have not started yet
//   5. update every active and enabled component that has an update, in the order added
//   6. systems' postUpdate (tweens, fx), then delayed calls, then routines
//   7. systems' contacts: new trigger contacts are found and delivered
//   8. systems' render
//   9. destroy what was marked for destruction
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/system.h"
#include "engine/core/time.h"

namespace hw {

// Loads a build index into the world; returns false (having logged why) to keep the scene.
using SceneLoader = std::function<bool(World&, int index)>;

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Objects. A new object is a root unless a parent is given; it is active.
  Object* createObject(std::string name, Object* parent = nullptr);
  const std::vector<Object*>& roots() const { return roots_; }
  // Marks for destruction at the end of the frame; destroyNow destroys at once.
  void destroy(Object* object);
  void destroy(Component* component);
  void destroyNow(Object* object);
  // Keeps a root object (and its subtree) across scene loads.
  void dontDestroyOnLoad(Object* object);
  bool isPersistent(const Object* object) const;

  // While a batch is open (scene building) no lifecycle hook runs. endBatch runs
  // awake/onEnable for every object the batch created, in hierarchy order; discardBatch
  // removes them without a hook; commitScene replaces the scene by them.
  void beginBatch();
  void endBatch();
  void discardBatch();
  bool inBatch() const { return batchOpen_; }

  // Lookup across the scene: by path from a root ("Canvas/Tray"), by tag, by type.
  Object* find(std::string_view path) const;
  Object* findWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (Object* r : roots_)
      if (T* t = r->template getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // The first component of T that is active and enabled.
  template <class T>
  T* findActiveComponent() const {
    std::vector<T*> all;
    for (Object* r : roots_) r->template getComponentsInChildren<T>(all, false);
    for (T* t : all)
      if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    std::vector<T*> all;
    for (Object* r : roots_) r->template getComponentsInChildren<T>(all, includeInactive);
    return all;
  }

  // Scenes. A request takes effect at the start of the next frame; a later request in the
  // same frame replaces an earlier one.
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Whether a load of `index` can succeed: the build list holds it. A world without a
  // catalogue (built by hand in a test) answers true.
  void setSceneCatalogue(std::function<bool(int index)> has) { sceneCatalogue_ = std::move(has); }
  bool hasScene(int index) const { return !sceneCatalogue_ || sceneCatalogue_(index); }
  void loadScene(int index) { pendingScene_ = index; }
  std::optional<int> pendingScene() const { return pendingScene_; }
  int sceneIndex() const { return sceneIndex_; }
  const std::string& sceneName() const { return sceneName_; }
  // Destroys every non-persistent object but those of the open batch, closes the batch and
  // logs "scene loaded: N NAME". Used by scene loaders.
  void commitScene(int index, std::string name);
  // Destroys every non-persistent object now.
  void unloadScene();

  // Time.
  const Time& time() const { return time_; }
  void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  // Runs one frame of realDeltaSeconds real time.
  void frame(float realDeltaSeconds);
  // Runs the end-of-frame destruction now (tests that build worlds by hand).
  void flushDestroyed();

  // Calls method `name` of the component (through its registered type) after `delay` game
  // seconds. The call runs even if the component is disabled; it ends if it is destroyed.
  void invoke(Component* target, std::string name, float delaySeconds);
  void cancelInvoke(Component* target, std::string_view name = {});
  bool isInvoking(const Component* target, std::string_view name = {}) const;

  // Starts a routine owned by `owner`; it ends with the owner's object (destroyed or
  // deactivated) and survives the owner being disabled.
  void startRoutine(Component* owner, Routine routine);
  void stopRoutines(Component* owner);

  // Subsystems, found by type (one of each).
  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systemsByType_[typeid(T)] = system.get();
    systems_.push_back(std::move(system));
    return ref;
  }
  // A system that may be missing (a test world built by hand): null then.
  template <class T>
  T* system() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // A system every game world has (installEngineSystems installs them all): the game's
  // code uses this; a world without it is a programming error, reported and aborted.
  template <class T>
  T& service() const {
    T* s = system<T>();
    if (!s) missingService(typeid(T).name());
    return *s;
  }

  // Lifecycle plumbing used by Object and Component.
  void componentAttached(Component& c);
  void activationChanged(Object& o, bool nowActive);
  void componentEnabledChanged(Component& c);

  std::size_t objectCount() const { return objects_.size(); }

  // The run ends after this frame with the given exit code (the first request wins).
  void requestQuit(int exitCode = 0) {
    if (!quitCode_) quitCode_ = exitCode;
  }
  std::optional<int> quitRequested() const { return quitCode_; }

 private:
  friend class Object;
  struct Invocation {
    Handle<Component> target;
    std::string method;
    double dueTime;
    bool done = false;
  };
  struct RunningRoutine {
    Handle<Component> owner;
    Routine routine;
    double due = 0;
    std::uint64_t dueFrame = 0;
    bool real = false;
    bool stopped = false;
  };

  [[noreturn]] static void missingService(const char* type);
  void runAwakeAndEnable(Component& c);
  void runDisable(Component& c);
  void startPending();
  void updateComponents();
  void runInvocations();
  void runRoutines();
  void scheduleRoutine(RunningRoutine& r);
  void destroyMarked();
  void destroyObjectTree(Object* object, bool runHooks);
  void destroyRoots(const std::vector<Object*>& roots);
  void sweepDeadRoots();
  void destroyComponent(Component* c, bool runHooks);
  void collectGarbage();
  void forEachSystem(void (System::*hook)(World&));

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  bool rootOrderStale_ = false;  // roots_ changed since they were numbered
  bool sweepRoots_ = false;      // destroyed roots stay in roots_ until sweepDeadRoots
  bool rootsToSweep_ = false;
  std::vector<Object*> persistent_;
  // The components whose type has an update, in the order they were added (the update
  // order); destroyed ones leave at the end of the frame.
  std::vector<Component*> updateList_;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Handle<Object>> doomedObjects_;
  std::vector<Handle<Component>> doomedComponents_;
  std::vector<Invocation> invocations_;
  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  std::vector<Handle<Object>> batchObjects_;
  bool batchOpen_ = false;
  bool garbage_ = false;

  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemsByType_;

  SceneLoader sceneLoader_;
  std::function<bool(int)> sceneCatalogue_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  std::string sceneName_;
  Time time_;
  std::optional<int> quitCode_;
};

}  // namespace hw
