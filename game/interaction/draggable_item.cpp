// The touch steps of a draggable item: pick up, follow, release and settle.
#include "game/interaction/draggable_item.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "game/audio/audio_manager.h"

namespace hw {
namespace {

constexpr float kReturnSeconds = 0.5f;
constexpr float kSoundFadeSeconds = 0.5f;
constexpr Color kIndicatorTint{1, 1, 1, 0.4f};

// The sprite renderers on the object and its active descendants.
std::vector<SpriteRenderer*> spritesOf(const Object& o) {
  std::vector<SpriteRenderer*> out;
  o.getComponentsInChildren<SpriteRenderer>(out);
  return out;
}

// The touch point in the world, through the main camera at screen depth 0.
Vec3 touchPoint(const World& world) {
  if (const InputSystem* input = world.system<InputSystem>()) return input->pointerWorld();
  return {0, 0, 0};
}

void setMaskable(const Object& o, bool maskable) {
  if (Image* image = o.getComponent<Image>()) image->maskable = maskable;
}

void setTweenRunnerEnabled(const Object& o, bool enabled) {
  if (TweenRunner* runner = o.getComponent<TweenRunner>()) runner->setEnabled(enabled);
}

void setAnimatorEnabled(const Object& o, bool enabled) {
  if (Animator* animator = o.getComponent<Animator>()) animator->setEnabled(enabled);
}

void playSound(const char* name) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Play(name);
}

}  // namespace

void DraggableItem::start() {
  Object& item = object();
  originalScale = item.localScale();
  // A child's finger is wider than a thin piece: a press anywhere in a finger-sized square
  // around it picks it up. Drops keep the piece's own shape.
  if (Collider* collider = item.getComponent<Collider>()) {
    collider->pressSize.x = std::max(collider->pressSize.x, kMinTouchSize);
    collider->pressSize.y = std::max(collider->pressSize.y, kMinTouchSize);
  }
  // Lifts the held piece above every other piece and slot of its level (see lift()).
  if (!item.getComponent<Canvas>()) item.addComponent<Canvas>();
}

void DraggableItem::lift(bool up) {
  Canvas* canvas = object().getComponent<Canvas>();
  if (!canvas) return;
  if (up) {
    Object* parent = object().parent();
    canvas->sortingOrder = (parent ? sortingOrderOf(*parent) : 0) + 1;
  }
  canvas->overrideSorting = up;
}

void DraggableItem::update() {
  if (Object* indicator = ind.get(); indicator && indicator->activeSelf() != isColide)
    indicator->setActive(isColide);
}

void DraggableItem::onTouchDown() {
  Object& item = object();
  if (raiseOnTouch_) item.setAsLastSibling();
  setMaskable(item, false);
  if (settingsGate_.open(world())) return;
  setTweenRunnerEnabled(item, false);
  if (isColide) return;
  isColide = true;

  Vec3 point = touchPoint(world());
  offset_ = item.position() - point;
  originalPosition = item.position();
  homeLocal_ = item.localPosition();
  lift(true);
  playSound("PickUp");
  tween::kill(item);
  assemblingScale = item.localScale().x;
  item.setLocalScale(originalScale);
  for (SpriteRenderer* s : spritesOf(item)) s->setColor({1, 1, 1, 1});
  if (Object* indicator = ind.get(); indicator && showIndicator)
    if (Image* image = indicator->getComponent<Image>()) image->setColor(kIndicatorTint);
  for (SpriteRenderer* s : spritesOf(item)) s->setSortingLayer(SortingLayer::Drag);
  if (isAnimate) setAnimatorEnabled(item, true);
  if (ParticleSystem* p = particlesOnTap.get()) p->play();
  if (AudioSource* sound = audioOnInteraction.get()) {
    // A fade-out still running from the last release would stop the sound it now plays.
    tween::kill(*sound);
    sound->setVolume(1);
    sound->play();
  }
  ActionDownEvent.raise();
}

void DraggableItem::onTouchDrag() {
  if (settingsGate_.open(world()) || !isColide) return;
  Vec3 point = touchPoint(world());
  object().setPosition({point.x + offset_.x, point.y + offset_.y, 0});
  ActionMoveEvent.raise();
}

void DraggableItem::onTouchUp() {
  if (settingsGate_.open(world())) return;
  Object& item = object();
  setMaskable(item, true);
  setTweenRunnerEnabled(item, true);
  if (!isColide) return;
  isColide = false;

  if (Collider* collider = item.getComponent<Collider>()) collider->setEnabled(false);
  if (ParticleSystem* p = particlesOnTap.get()) p->stop();
  if (AudioSource* sound = audioOnInteraction.get()) {
    Handle<AudioSource> fading = sound;
    tween::volume(*sound, 0, kSoundFadeSeconds).onComplete([fading] {
      if (fading) fading->stop();
    });
  }
  // No target took it: it goes home, and says so.
  playSound("ItemBack");
  if (isTranslate) {
    if (isAssembling) tween::scale(item, assemblingScale, kReturnSeconds);
    Handle<DraggableItem> self = this;
    // Home is where it was in its holder: a kitchen page that slides while it glides takes
    // the glide along, so the piece lands on its page, never off screen.
    returning_ = true;
    tween::moveLocal(item, homeLocal_, kReturnSeconds).onComplete([self] {
      if (self) self->settle();
    });
  } else {
    item.setLocalPosition(homeLocal_);
    settle();
  }
  ActionUpEvent.raise();
}

void DraggableItem::settle() {
  Object& item = object();
  if (Collider* collider = item.getComponent<Collider>()) collider->setEnabled(true);
  if (SpriteRenderer* own = item.getComponent<SpriteRenderer>())
    own->setSortingLayer(SortingLayer::Default);
  for (SpriteRenderer* s : spritesOf(item)) s->setSortingLayer(SortingLayer::Default);
  if (isAnimate) setAnimatorEnabled(item, false);
  lift(false);
  returning_ = false;
}

}  // namespace hw
