// The tree-cutting level's cues: the hand that shows what to take and where it goes, and the
// "not yet" of a log pressed before it can be taken.
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "game/interaction/idle_hint.h"
#include "game/interaction/not_yet.h"
#include "game/levels/wood/collision_handler_s1.h"
#include "game/levels/wood/drag_s1.h"
#include "game/levels/wood/wood_cutting_scene.h"

namespace hw {
namespace {

template <class T>
Object* objectAt(const std::vector<Handle<T>>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size()) || !list[i]) return nullptr;
  return &list[i]->object();
}

Object* objectAt(const std::vector<Handle<Object>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

}  // namespace

void WoodCuttingScene::pointHint() {
  IdleHint* hand = hint.get();
  if (!hand) return;
  const bool loading = truck && truck->activeSelf();
  if (!loading && treeCounter < kTrees && woodCutter) {
    // The tree on offer (or about to be, when the forest has scrolled): where its saw goes.
    Object* tree = objectAt(treeCollider, treeCounter);
    const auto* handler = tree ? tree->getComponent<CollisionHandler_S1>() : nullptr;
    if (Object* at = handler ? handler->myWoodCutter.get() : nullptr)
      return hand->point(*woodCutter, *at);
  }
  if (loading) {
    Object* log = objectAt(cutLogCollider, treeCounter);
    Object* slot = objectAt(truckLogs, treeLogCounter);
    const Collider* offered = log ? log->getComponent<Collider>() : nullptr;
    if (offered && offered->enabled() && log->getComponent<Drag_S1>() && slot)
      return hand->point(*log, *slot);
  }
  hand->clear();
}

void WoodCuttingScene::answerLockedLog(Vec2 at) {
  for (const Handle<Collider>& c : cutLogCollider) {
    if (!c || c->enabled()) continue;  // the offered log takes the press itself
    Object& log = c->object();
    if (!log.activeInHierarchy() || !log.getComponent<Drag_S1>()) continue;  // hidden or taken
    const Graphic* image = log.getComponent<Graphic>();
    if (!image || !image->containsWorldPoint(at)) continue;
    if (auto* notYet = log.getComponent<NotYet>()) notYet->Wiggle();
    if (IdleHint* hand = hint.get()) hand->nudge();
    return;
  }
}

void WoodCuttingScene::showHintAfterWrongMoves() {
  Handle<WoodCuttingScene> self = this;
  auto wrongMove = [self] {
    if (self)
      if (IdleHint* hand = self->hint.get()) hand->nudge();
  };
  std::vector<Object*> draggables{woodCutter.get()};
  for (const Handle<Collider>& log : cutLogCollider)
    if (log) draggables.push_back(&log->object());
  for (Object* o : draggables)
    if (auto* drag = o ? o->getComponent<Drag_S1>() : nullptr)
      drag->ActionUpEvent.subscribe(wrongMove, this);
}

}  // namespace hw
