// The grinder's feed rule and its tween chain.
#include "game/levels/rooms/cutting_collision.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "game/interaction/drag.h"
#include "game/levels/rooms/cutting_manager.h"
#include "game/levels/rooms/room_level.h"

namespace hw {
namespace {

// Takes a log that is held against the grinder away from the finger and moves it through in three
// tweened stages, 0.8 + 2.0 + 0.7 = 3.5 s in all. Control passes from onTriggerEnter() to feed(),
// through(), out() and fed(), each started by the end of the tween before it. feeding_ and the
// switched-off log colliders keep this to one log at a time. fed() counts the log, ends the level
// at the last one, and then looks for another log already waiting at the mouth.
constexpr float kIntakeSeconds = 0.8f;
constexpr float kThroughSeconds = 2.0f;
constexpr float kOutSeconds = 0.7f;

void setActive(const Handle<Object>& o, bool active) {
  if (o) o->setActive(active);
}

void setLogColliders(const CuttingManager& m, bool enabled) {
  for (const Handle<Object>& log : m.Woods)
    if (log) room::setColliderEnabled(*log, enabled);
}

}  // namespace

void CuttingCollision::start() {
  manager = room::findManager<CuttingManager>(world());
  if (CuttingManager* m = manager.get()) setActive(m->Indicator, true);
}

void CuttingCollision::onTriggerEnter(Collider& other) {
  if (!manager) manager = room::findManager<CuttingManager>(world());
  CuttingManager* m = manager.get();
  Object& log = other.object();
  Drag* drag = log.getComponent<Drag>();
  if (!m || feeding_ || !drag || !drag->isColide || !room::nameHas(log, "Wood") ||
      object().name() != "Grinder")
    return;
  feed(log, *drag);
}

void CuttingCollision::feed(Object& log, Drag& drag) {
  // The manager is known to exist here: onTriggerEnter() checks it, and feedHeldLog() runs only at
  // the end of an earlier feed.
  CuttingManager& m = *manager;
  feeding_ = true;
  setLogColliders(m, false);
  setActive(m.text, false);
  setActive(m.Indicator, false);
  drag.isColide = false;
  drag.putDown();  // so that it goes in behind the grinder
  // setLogColliders() reaches only the logs listed in Woods; this covers one that is not.
  room::setColliderEnabled(log, false);
  drag.setEnabled(false);
  Handle<CuttingCollision> self = this;
  Handle<Object> fedLog = &log;
  tween::moveLocal(log, kIntake, kIntakeSeconds).onComplete([self, fedLog] {
    if (self && fedLog) self->through(*fedLog);
  });
}

void CuttingCollision::through(Object& log) {
  level::playSound("Saw2");
  Handle<CuttingCollision> self = this;
  Handle<Object> fedLog = &log;
  tween::moveLocalX(log, kThroughX, kThroughSeconds).onComplete([self, fedLog] {
    if (self && fedLog) self->out(*fedLog);
  });
}

void CuttingCollision::out(Object& log) {
  if (Object* end = log.child(0)) tween::rotateLocal(*end, kEndTilt, kOutSeconds);
  tween::rotateLocal(log, kLogTilt, kOutSeconds);
  level::stopSound("Saw2");
  Handle<CuttingCollision> self = this;
  Handle<Object> fedLog = &log;
  // The tilts run beside this move for the same 0.7 s, but this tween alone carries the chain on
  // to fed().
  tween::moveLocal(log, kParked, kOutSeconds).onComplete([self, fedLog] {
    if (self && fedLog) self->fed(*fedLog);
  });
}

void CuttingCollision::fed(Object& log) {
  CuttingManager& m = *manager;
  setLogColliders(m, true);
  // Has to come after setLogColliders(), which has just switched this log's collider on with the
  // rest.
  room::setColliderEnabled(log, false);
  m.CutCounter += 1;
  setActive(m.Indicator, true);
  // Cleared before feedHeldLog(), which may start the next feed and set it again.
  feeding_ = false;
  if (m.CutCounter == CuttingManager::kLogs) {
    level::playSound("Complete");
    setActive(m.Indicator, false);
    m.next->setActive(true);
    // The hint may turn a part (the blade) rather than the grinder itself.
    std::vector<TweenRunner*> hints;
    m.Grinder->getComponentsInChildren<TweenRunner>(hints, /*includeInactive=*/true);
    for (TweenRunner* hint : hints) hint->setEnabled(false);
  }
  feedHeldLog();
}

// A log held against the grinder when a feed ends is taken here, without waiting for a new
// contact.
void CuttingCollision::feedHeldLog() {
  const auto* physics = world().system<PhysicsSystem>();
  const Collider* mouth = object().getComponent<Collider>();
  if (!physics || !mouth || object().name() != "Grinder") return;
  for (const Handle<Object>& log : manager->Woods) {
    Drag* drag = log ? log->getComponent<Drag>() : nullptr;
    const Collider* body = log ? log->getComponent<Collider>() : nullptr;
    // feed() disabled the Drag of each log it took, so enabled() leaves those out.
    if (drag && drag->isColide && drag->enabled() && body && room::nameHas(*log, "Wood") &&
        physics->touching(*body, *mouth)) {
      feed(*log, *drag);
      // Stops at the first match, since feed() has just set feeding_ and switched the log
      // colliders off.
      return;
    }
  }
}

void registerCuttingCollision(Registry& r) {
  r.add<CuttingCollision>("CuttingCollision");
}

}  // namespace hw
