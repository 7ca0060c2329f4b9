// The contact tests of the trees, the truck and the machine's log position, and the cut.
#include "game/levels/wood/collision_handler_s1.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/image.h"
#include "game/decor/scale_tween_helper.h"
#include "game/levels/wood/drag_s1.h"
#include "game/levels/wood/wood_cutting_scene.h"
#include "game/shell/level_flow.h"

namespace hw {
namespace {

// Turns trigger contacts into the cut of a tree or the taking of a log. A cut runs as a chain: the
// contact swaps the dragged chainsaw for the tree's own image, the clip plays, AnimationComplete
// flies the image back, and handBackChainsaw sends the real chainsaw home and has the scene count
// the tree. A log is first stripped of its dragging and then passed to the scene. Each step after
// a tween starts from that tween's completion and checks its handles again, since objects may have
// gone in the meantime.
constexpr float kIntoMachineSeconds = 0.5f;

ParticleSystem* sawdustOf(const Object* saw) {
  return saw ? saw->getComponentInChildren<ParticleSystem>() : nullptr;
}

}  // namespace

// The count excludes the cut just ending. Cutting the second tree passes 1 and gives 1600; the
// fourth passes 3 and gives 2750. Negative counts fall in with 0 and give 500.
float CollisionHandler_S1::homeFor(int treesDone) {
  if (treesDone <= 0) return kHomeFirst;
  if (treesDone <= 2) return kHomeMiddle;
  return kHomeLast;
}

void CollisionHandler_S1::onTriggerEnter(Collider& other) {
  Object& entering = other.object();
  WoodCuttingScene* scene = mainScript.get();
  if (!scene) return error("no mainScript");
  // Only a tree has its own chainsaw image: the truck and the machine never run a cut.
  if (&entering == scene->woodCutter.get() && myWoodCutter) {
    // Both colliders go off before the cut starts, so the same contact cannot start another. The
    // chainsaw's comes back on when its move home ends.
    if (Collider* own = object().getComponent<Collider>()) own->setEnabled(false);
    other.setEnabled(false);
    cut(entering);
  } else if (object().name() == "Truck" && entering.tag() == "CutLog") {
    // Dragging ends before the load move starts; otherwise a release could send the log flying
    // home against it.
    takeLog(entering);
    scene->PlaceLogInTruck(entering);
  } else if (object().name() == "LogPosition" && entering.tag() == "MachineLog") {
    takeLog(entering);
    // Once the log is a child of this object, local zero is this object's own position, which is
    // where the tween takes it.
    entering.setParent(&object(), true);
    Handle<CollisionHandler_S1> self = this;
    Handle<Object> log = &entering;
    tween::moveLocal(entering, {0, 0, 0}, kIntoMachineSeconds)
        .ease(Ease::Linear)
        .onComplete([self, log] {
          if (self && log && self->mainScript) self->mainScript->LogCuttingMachineWorking(*log);
        });
  }
}

void CollisionHandler_S1::cut(Object& chainsaw) {
  Object& saw = *myWoodCutter;
  Image* image = saw.getComponent<Image>();
  // A missing Image is only logged: the swap and the clip still run, and the later uses of image
  // allow for null.
  if (!image) error("its chainsaw image '" + saw.path() + "' has no Image");
  StopIndication(image);
  // Read before the image jumps to the chainsaw, because the tween below brings it back to this
  // spot from there.
  Vec3 place = saw.localPosition();
  saw.setPosition(chainsaw.position());
  chainsaw.setActive(false);
  if (image) image->setEnabled(true);
  cutting_ = true;
  Handle<CollisionHandler_S1> self = this;
  tween::moveLocal(saw, {place.x, place.y, 0}, kSwapSeconds).onComplete([self] {
    if (self) self->startCutClip();
  });
}

void CollisionHandler_S1::startCutClip() {
  if (auto* animator = object().getComponent<Animator>())
    animator->play();
  else
    error("no Animator for the cut");
  Object* saw = myWoodCutter.get();
  if (auto* pulse = saw ? saw->getComponent<ScaleTweenHelper>() : nullptr) pulse->setEnabled(true);
  level::playSound("ChainSawWorking");
  if (ParticleSystem* sawdust = sawdustOf(saw)) sawdust->play();
}

// The hint is reached through the Drag_S1, so it is stopped before that component is destroyed.
void CollisionHandler_S1::takeLog(Object& log) {
  if (auto* drag = log.getComponent<Drag_S1>()) {
    if (Object* hint = drag->myIndicator.get()) StopIndication(hint->getComponent<Image>());
    world().destroy(drag);
  }
  if (Collider* collider = log.getComponent<Collider>()) collider->setEnabled(false);
}

void CollisionHandler_S1::StopIndication(Image* indicator) {
  if (!indicator) return;
  // The endless blink is killed first, or it would go on changing the colour that is reset below.
  tween::kill(*indicator);
  indicator->setEnabled(false);
  indicator->setColor({1, 1, 1, 1});
}

void CollisionHandler_S1::SetInitialPos(Object& obj, float xPos) {
  if (auto* drag = obj.getComponent<Drag_S1>()) drag->UpdateInitialPosition(xPos, kHomeY);
}

void CollisionHandler_S1::PlaySound() {
  level::playSound("ChainSawWorking");
  level::stopSound("ChainSawIdle");
  if (ParticleSystem* sawdust = sawdustOf(myWoodCutter.get())) sawdust->play();
}

void CollisionHandler_S1::StopSound() {
  level::stopSound("ChainSawWorking");
  level::playSound("ChainSawIdle");
  if (ParticleSystem* sawdust = sawdustOf(myWoodCutter.get())) sawdust->stop();
}

void CollisionHandler_S1::ChangeCutterChildPos() {
  if (Object* saw = myWoodCutter.get()) saw->setSiblingIndex(1);
}

void CollisionHandler_S1::AnimationComplete() {
  // The tree phase advances once per cut: a second end (a clip authored with two) is refused.
  if (!cutting_) return error("AnimationComplete without a cut");
  // Cleared before the checks below, so a second end event is refused even when this one finds no
  // chainsaw.
  cutting_ = false;
  Object* saw = myWoodCutter.get();
  WoodCuttingScene* scene = mainScript.get();
  Object* chainsaw = scene ? scene->woodCutter.get() : nullptr;
  if (!saw || !chainsaw) return error("no chainsaw to hand back");
  if (auto* runner = saw->getComponent<TweenRunner>()) runner->setEnabled(false);
  Handle<CollisionHandler_S1> self = this;
  // The inactive chainsaw still stands where the contact happened, so the image flies back there
  // before the two are swapped.
  tween::move(*saw, chainsaw->position(), kSwapSeconds).onComplete([self] {
    if (self) self->handBackChainsaw();
  });
}

void CollisionHandler_S1::handBackChainsaw() {
  WoodCuttingScene* scene = mainScript.get();
  Object* chainsaw = scene ? scene->woodCutter.get() : nullptr;
  if (!chainsaw) return;
  if (Object* saw = myWoodCutter.get()) saw->setActive(false);
  chainsaw->setActive(true);
  // treeCounter does not yet include this tree: TreeCuttingComplete raises it only after the move
  // below.
  const Vec2 home{homeFor(scene->treeCounter), kHomeY};
  // The drag's stored home changes along with the move's target, so later releases return to the
  // same place.
  SetInitialPos(*chainsaw, home.x);
  scene->MoveItemX_Y(*chainsaw, home, 1, 0, true, "TreeCuttingComplete");
}

void CollisionHandler_S1::error(const std::string& what) const {
  log::error("CollisionHandler_S1 on '" + object().path() + "': " + what);
}

void registerCollisionHandlerS1(Registry& r) {
  r.add<CollisionHandler_S1>("CollisionHandler_S1")
      .field("mainScript", &CollisionHandler_S1::mainScript)
      .field("myWoodCutter", &CollisionHandler_S1::myWoodCutter)
      .method("PlaySound", &CollisionHandler_S1::PlaySound)
      .method("StopSound", &CollisionHandler_S1::StopSound)
      .method("ChangeCutterChildPos", &CollisionHandler_S1::ChangeCutterChildPos)
      .method("AnimationComplete", &CollisionHandler_S1::AnimationComplete);
}

}  // namespace hw
