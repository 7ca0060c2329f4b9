// WoodLoadingManager: the seven steps of one load, each started by the completion of the
// crane's tween in the step before it.
#include "game/levels/wood/wood_loading_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/decor/scale_tween_helper.h"

namespace hw {
namespace {

void play(const char* sound) {
  if (AudioManager* player = AudioManager::instance.get()) player->Play(sound);
}
void stop(const char* sound) {
  if (AudioManager* player = AudioManager::instance.get()) player->Stop(sound);
}

// Re-parents `child` under `parent` where it stands, as the parent's first child (drawn
// before the others, so behind the claw or the car's stakes).
void adopt(Object& parent, Object& child) {
  child.setParent(&parent, /*keepWorld=*/true);
  child.setSiblingIndex(0);
}

}  // namespace

void WoodLoadingManager::start() {
  if (Trees.size() != kTrees)
    log::error("WoodLoadingManager on '" + object().path() + "': Trees has " +
               std::to_string(Trees.size()) + " entries, the crane loads " +
               std::to_string(kTrees));
  if (auto* pulse = down->getComponent<ScaleTweenHelper>()) pulse->setEnabled(true);
}

int WoodLoadingManager::loadIndex() {
  if (Counter >= 0 && Counter < kTrees) return Counter;
  // Off range no load would ever match and the level could not end: go on with the trees
  // that are not on the car yet.
  int onCar = 0;
  for (const Handle<Object>& tree : Trees)
    if (tree && tree->parent() == Car.get()) ++onCar;
  int k = onCar < kTrees ? onCar : kTrees - 1;
  log::error("WoodLoadingManager on '" + object().path() + "': Counter " + std::to_string(Counter) +
             " is outside 0.." + std::to_string(kTrees - 1) + "; loading tree " +
             std::to_string(kTrees - 1 - k));
  Counter = k;
  return k;
}

// The pulse runs in the runner that the down button's ScaleTweenHelper attaches when it
// starts. Pressed before that start, there is no runner yet: the helper is held off too, so
// that the pulse cannot begin during the load, and started with the button again.
void WoodLoadingManager::setDownButton(bool on) {
  if (auto* button = down->getComponent<Button>()) {
    button->setEnabled(on);
    button->interactable = on;  // so that it also looks off (its disabledColor) while it is
  }
  auto* runner = down->getComponent<TweenRunner>();
  if (runner) runner->setEnabled(on);
  // Enabling a helper that has started starts nothing new.
  if (auto* pulse = down->getComponent<ScaleTweenHelper>(); pulse && (on || !runner))
    pulse->setEnabled(on);
}

void WoodLoadingManager::Down() {
  int k = loadIndex();
  int t = kTrees - 1 - k;
  Object* tree = t < static_cast<int>(Trees.size()) ? Trees[t].get() : nullptr;
  if (!tree) {
    log::error("WoodLoadingManager on '" + object().path() + "': no tree " + std::to_string(t));
    return;
  }
  setDownButton(false);
  play("Crane");
  Handle<WoodLoadingManager> self(this);
  Handle<Object> held(tree);
  tween::moveLocalY(*Crane, kGrabDepth[k], kMoveSeconds).onComplete([self, k, held] {
    if (self && held) self->grab(k, *held);
  });
}

void WoodLoadingManager::grab(int k, Object& tree) {
  adopt(*Crane, tree);
  tween::moveLocal(tree, {0, 0, 0}, kGrabSeconds);
  if (auto* image = CraneOpen->getComponent<Image>()) image->setEnabled(true);
  Handle<WoodLoadingManager> self(this);
  Handle<Object> held(&tree);
  tween::moveLocalY(*Crane, kUpY, kMoveSeconds).onComplete([self, k, held] {
    if (self) self->carry(k, held);
  });
}

void WoodLoadingManager::carry(int k, Handle<Object> tree) {
  stop("Crane");
  Handle<WoodLoadingManager> self(this);
  tween::moveLocalX(*Crane, kOverCarX, kMoveSeconds).onComplete([self, k, tree] {
    if (self) self->lowerOverCar(k, tree);
  });
}

void WoodLoadingManager::lowerOverCar(int k, Handle<Object> tree) {
  play("Crane");
  Handle<WoodLoadingManager> self(this);
  tween::moveLocalY(*Crane, kOverCarY, kMoveSeconds).onComplete([self, k, tree] {
    if (self) self->release(k, tree);
  });
}

void WoodLoadingManager::release(int k, Handle<Object> tree) {
  if (Object* placed = tree.get()) {
    adopt(*Car, *placed);
    tween::moveLocal(*placed, {kOnCarX, kCarHeight[kTrees - 1 - k], 0}, kPlaceSeconds);
  }
  Handle<WoodLoadingManager> self(this);
  tween::moveLocalY(*Crane, kUpY, kMoveSeconds).delay(kPlaceSeconds).onComplete([self, k] {
    if (self) self->goBack(k);
  });
}

void WoodLoadingManager::goBack(int k) {
  stop("Crane");
  Handle<WoodLoadingManager> self(this);
  tween::moveLocalX(*Crane, kHomeX, kMoveSeconds).onComplete([self, k] {
    if (self) self->ready(k);
  });
}

void WoodLoadingManager::ready(int k) {
  if (k < kTrees - 1) {
    Counter += 1;
    setDownButton(true);
    return;
  }
  Counter = 0;
  if (ParticleSystem* ribbons = Ribbons.get()) ribbons->play();
  // Its work is done: it goes, rather than answer "not yet" for ever beside the next button.
  if (Object* button = down.get()) button->setActive(false);
  next->setActive(true);
}

void WoodLoadingManager::Nextbtn() {
  play("Car");
  if (ParticleSystem* exhaust = smoke.get()) exhaust->play();
  Handle<WoodLoadingManager> self(this);
  tween::moveLocalX(*Car, kCarOutX, kCarOutSeconds).onComplete([self] {
    if (self) self->world().loadScene(kNextScene);
  });
}

void registerWoodLoadingManager(Registry& r) {
  using M = WoodLoadingManager;
  r.add<M>("WoodLoadingManager")
      .field("Crane", &M::Crane)
      .field("CraneOpen", &M::CraneOpen)
      .field("Car", &M::Car)
      .field("down", &M::down)
      .field("next", &M::next)
      .field("Trees", &M::Trees)
      .field("Counter", &M::Counter)
      .field("Ribbons", &M::Ribbons)
      .field("smoke", &M::smoke)
      .method("Down", &M::Down)
      .method("Nextbtn", &M::Nextbtn);
}

}  // namespace hw
