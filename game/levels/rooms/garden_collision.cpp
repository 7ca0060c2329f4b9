// The garden target's rules and their tween chains: trash into the bin, the change of phase
// (bin out, wipe in, panels swapped, wipe out, machine in), and the machine's cuts.
#include "game/levels/rooms/garden_collision.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/interaction/drag.h"
#include "game/interaction/idle_hint.h"
#include "game/levels/rooms/garden_manager.h"
#include "game/levels/rooms/room_level.h"

namespace hw {
namespace {

// Plays the garden level from contacts: held trash goes through takeTrash and trashLanded until
// the count is reached, then binGone swaps the phases and opens the upper targets. A held machine
// then goes through cut, shuttle, sawingDone and cutDone, three times per stage. Each step starts
// in the completion callback of the tween before it, and the counters live in the shared
// GardenManager because every target has its own GardenCollision. Colliders act as the gates: they
// are switched on only when the next action may begin.
constexpr Vec3 kInTheBin{0, 110, 0};
constexpr float kJumpHeight = 100;
constexpr float kJumpSeconds = 0.5f;
constexpr float kBinExitDelay = 1.0f;
constexpr float kExitSeconds = 0.5f;
constexpr float kWipeInSeconds = 0.5f;
constexpr float kWipeOutSeconds = 0.6f;
constexpr float kMachineInSeconds = 1.0f;
constexpr float kApproachSeconds = 0.6f;
constexpr float kShuttleSeconds = 0.7f;
constexpr float kRestSeconds = 0.6f;
constexpr float kUpperExitY = 1200;
constexpr float kUpperExitSeconds = 0.7f;
constexpr Vec3 kCentreTopple{0, 0, 100};
constexpr float kCentreExitSeconds = 1.5f;

// The held draggable of an entering item, or null when it has none or is not held.
Drag* heldDrag(Object& item) {
  Drag* drag = item.getComponent<Drag>();
  return drag && drag->isColide ? drag : nullptr;
}

void setActive(const Handle<Object>& o, bool active) {
  if (o) o->setActive(active);
}

// Needs CutScene to be set and to carry an Image, since both are dereferenced directly.
Image& wipeOf(GardenManager& m) {
  return *m.CutScene->getComponent<Image>();
}

// Steps 3 to 6 of the change of phase, after the bin has left.
void binGone(Handle<GardenManager> m) {
  room::setColliderEnabled(*m->dustbin, false);
  m->dustbin->setActive(false);
  setActive(m->setting, false);
  tween::fillAmount(wipeOf(*m), 1, kWipeInSeconds).onComplete([m] {
    if (!m) return;
    m->CleanPanel->setActive(false);
    tween::fillAmount(wipeOf(*m), 0, kWipeOutSeconds).onComplete([m] {
      if (!m) return;
      setActive(m->setting, true);
      tween::moveLocalX(*m->machine, GardenCollision::kMachineInX, kMachineInSeconds)
          .onComplete([m] {
            if (!m) return;
            room::setColliderEnabled(*m->machine, true);
            for (const Handle<Object>& target : m->upper)
              if (target) room::setColliderEnabled(*target, true);
            for (const Handle<Object>* ind : {&m->upperInd1, &m->UpperInd2, &m->UpperInd3})
              setActive(*ind, true);
            m->pointCutHint();
          });
    });
  });
}

}  // namespace

void GardenCollision::start() {
  manager = room::findManager<GardenManager>(world());
  if (GardenManager* m = manager.get()) m->startEntrance();
}

void GardenCollision::onTriggerEnter(Collider& other) {
  // A contact can come before this target's start (both in the first frame it is enabled).
  if (!manager) manager = room::findManager<GardenManager>(world());
  if (!manager) return;
  Object& item = other.object();
  if (room::nameHas(item, "Trash") && object().name() == "DustBin" && heldDrag(item))
    takeTrash(item);
  // The held test is repeated for each rule, so once a cut has cleared isColide the second rule
  // fails, even for a target whose name holds both words.
  for (const CutRule& rule : kCuts)
    if (item.name() == "Machine" && room::nameHas(object(), rule.targetWord) && heldDrag(item))
      cut(rule, item);
}

void GardenCollision::takeTrash(Object& item) {
  GardenManager& m = *manager;
  setActive(m.Text, false);
  level::playSound("Touch");
  log::info("Action Performed   " + item.name());
  // With its Drag removed and its collider off, the piece can be neither dragged nor counted again
  // while it jumps.
  world().destroy(item.getComponent<Drag>());
  room::setColliderEnabled(item, false);
  // Keeping the world position avoids a visible leap, and from here kInTheBin is measured from the
  // bin.
  item.setParent(m.dustbin.get(), /*keepWorld=*/true);
  Handle<GardenCollision> self = this;
  Handle<Object> piece = &item;
  tween::jumpLocal(item, kInTheBin, kJumpHeight, 1, kJumpSeconds).onComplete([self, piece] {
    if (self && piece) self->trashLanded(*piece);
  });
}

void GardenCollision::trashLanded(Object& item) {
  GardenManager& m = *manager;
  if (ParticleSystem* poof = m.poof.get()) poof->play();
  m.ActionCounter += 1;
  world().destroy(&item);
  // The test is for equality, so the ending runs once, on the piece that brings the count exactly
  // to CompleteCounter.
  if (m.ActionCounter != CompleteCounter) return;
  level::playSound("Complete");
  m.ActionCounter = 0;
  m.endCleanUp();
  Handle<GardenManager> owner = manager;
  tween::moveX(*m.dustbin, -kExitX, kExitSeconds).delay(kBinExitDelay).onComplete([owner] {
    if (owner) binGone(owner);
  });
}

void GardenCollision::cut(const CutRule& rule, Object& machine) {
  GardenManager& m = *manager;
  if (Object* parent = object().parent())
    if (Object* hidden = parent->child(rule.hiddenChild)) hidden->setActive(false);
  Drag* drag = machine.getComponent<Drag>();
  drag->isColide = false;
  // It stays lifted while it saws: among the target's children it would be drawn under the
  // hedges that come after it, its handle hidden. It is put down back at its panel.
  room::setColliderEnabled(machine, false);
  machine.setParent(&object(), /*keepWorld=*/true);
  if (rule.colliderOffAtStart) room::setColliderEnabled(object(), false);
  m.pointCutHint(/*cutting=*/true);
  level::playSound("Saw");
  Handle<GardenCollision> self = this;
  const CutRule* r = &rule;
  tween::moveLocal(*m.machine, rule.approach, kApproachSeconds).onComplete([self, r] {
    if (self) self->shuttle(*r, 0);
  });
}

// The machine saws back and forth, one shuttle value after another.
void GardenCollision::shuttle(const CutRule& rule, std::size_t pass) {
  Handle<GardenCollision> self = this;
  const CutRule* r = &rule;
  tween::moveLocalX(*manager->machine, rule.shuttle[pass], kShuttleSeconds)
      .onComplete([self, r, pass] {
        if (!self) return;
        if (pass + 1 < r->shuttle.size())
          self->shuttle(*r, pass + 1);
        else
          self->sawingDone(*r);
      });
}

void GardenCollision::sawingDone(const CutRule& rule) {
  GardenManager& m = *manager;
  level::stopSound("Saw");
  m.machine->setParent(m.CuttingPanel.get(), /*keepWorld=*/true);
  // The last of the panel's children, it is drawn above every hedge without the lift.
  if (Drag* drag = m.machine->getComponent<Drag>()) drag->putDown();
  if (!rule.colliderOffAtStart) room::setColliderEnabled(object(), false);
  Handle<GardenCollision> self = this;
  const CutRule* r = &rule;
  Tween exit = rule.topples ? tween::rotateLocal(object(), kCentreTopple, kCentreExitSeconds,
                                                 RotateMode::Shortest)
                            : tween::moveLocalY(object(), kUpperExitY, kUpperExitSeconds);
  exit.onComplete([self, r] {
    if (self) self->cutDone(*r);
  });
}

void GardenCollision::cutDone(const CutRule& rule) {
  manager->CutCounter += 1;
  Handle<GardenManager> owner = manager;
  const CutRule* r = &rule;
  tween::moveLocal(*manager->machine, kMachineRest, kRestSeconds).onComplete([owner, r] {
    if (!owner) return;
    GardenManager& m = *owner;
    const bool stageEnds = m.CutCounter == kCutsPerStage;
    // Caught on its way out, the machine's exit would be killed and the level never end.
    room::setColliderEnabled(*m.machine, !(stageEnds && r->lastStage));
    if (!stageEnds) return m.pointCutHint();
    if (!r->lastStage) {
      m.CutCounter = 0;
      for (const Handle<Object>& target : m.Center)
        if (target) room::setColliderEnabled(*target, true);
      for (const Handle<Object>* ind : {&m.Ind1, &m.Ind2, &m.Ind3}) setActive(*ind, true);
      return m.pointCutHint();
    }
    tween::moveX(*m.machine, kExitX, kExitSeconds).onComplete([owner] {
      if (!owner) return;
      level::playSound("Complete");
      if (ParticleSystem* ribbons = owner->Ribbons.get()) ribbons->play();
      owner->Nextbtn->setActive(true);
    });
  });
}

void registerGardenCollision(Registry& r) {
  r.add<GardenCollision>("GardenCollision")
      .field("CompleteCounter", &GardenCollision::CompleteCounter);
}

}  // namespace hw
