// The garden's manager: its start, the dustbin's entrance and the next handler.
#include "game/levels/rooms/garden_manager.h"

#include "engine/core/object.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "game/decor/scale_tween_helper.h"
#include "game/interaction/idle_hint.h"
#include "game/levels/rooms/garden_collision.h"
#include "game/levels/rooms/room_level.h"

namespace hw {
namespace {

// Several targets share one manager here. The first target to start triggers the bin's slide, and
// its end switches on the colliders of the bin and the trash. Later, GardenCollision's tween
// chains ask for the hint hand to be re-aimed; its goal is not stored but read from the rings
// still active, so rings must be shown or hidden before that call.
constexpr float kEntranceSeconds = 1.0f;

}  // namespace

void GardenManager::start() {
  level::reportLevelStart(world());
}

void GardenManager::NextScenewood() {
  level::nextThroughLoading(world(), kNextSceneInd);
}

void GardenManager::startEntrance() {
  if (entranceStarted_ || cleanUpEnded_) return;
  // Set before the slide begins, so another target starting during that second returns at the
  // guard instead of launching a second tween.
  entranceStarted_ = true;
  Handle<GardenManager> self = this;
  tween::moveLocalX(*dustbin, GardenCollision::kEntranceX, kEntranceSeconds).onComplete([self] {
    // The callback runs after this call has returned, when the manager may already be destroyed.
    if (!self) return;
    room::setColliderEnabled(*self->dustbin, true);
    for (const Handle<Object>& piece : self->trash) {
      if (!piece) continue;  // already in the bin
      room::setColliderEnabled(*piece, true);
      if (auto* hint = piece->getComponent<ScaleTweenHelper>()) hint->setEnabled(true);
    }
  });
}

void GardenManager::pointCutHint(bool cutting) {
  IdleHint* hand = cutHint.get();
  if (!hand) return;
  // List order sets priority: with upperInd1 hidden and UpperInd2 active, the hand goes to
  // UpperInd2, and a centre ring is chosen only when no upper one is active. A ring under an
  // inactive parent is skipped.
  if (!cutting && machine)
    for (const Handle<Object>* ring : {&upperInd1, &UpperInd2, &UpperInd3, &Ind1, &Ind2, &Ind3})
      if (Object* r = ring->get(); r && r->activeInHierarchy()) return hand->point(*machine, *r);
  hand->clear();
}

void registerGardenManager(Registry& r) {
  using M = GardenManager;
  r.add<M>("GardenManager")
      .field("dustbin", &M::dustbin)
      .field("machine", &M::machine)
      .field("CutScene", &M::CutScene)
      .field("CleanPanel", &M::CleanPanel)
      .field("CuttingPanel", &M::CuttingPanel)
      .field("Nextbtn", &M::Nextbtn)
      .field("setting", &M::setting)
      .field("upperInd1", &M::upperInd1)
      .field("UpperInd2", &M::UpperInd2)
      .field("UpperInd3", &M::UpperInd3)
      .field("Ind1", &M::Ind1)
      .field("Ind2", &M::Ind2)
      .field("Ind3", &M::Ind3)
      .field("Text", &M::Text)
      .field("trash", &M::trash)
      .field("upper", &M::upper)
      .field("Center", &M::Center)
      .field("ActionCounter", &M::ActionCounter)
      .field("CutCounter", &M::CutCounter)
      .field("Ribbons", &M::Ribbons)
      .field("poof", &M::poof)
      .field("cutHint", &M::cutHint)
      .method("NextScenewood", &M::NextScenewood);
}

}  // namespace hw
