// Pointer and back-key delivery: the queue, the press target, capture, drag and click.
#include "engine/input/input_system.h"

#include <algorithm>
#include <tuple>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/physics/collider.h"
#include "engine/physics/hierarchy_order.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ads_sdk.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite_renderer.h"

namespace hw {
namespace {

// Where something is in the draw order; greater is drawn later (on top).
struct DrawKey {
  int tier;   // 0 world, 1 UI
  int order;  // UI: the outermost canvas's sortingOrder; world: the sorting layer
  int orderInLayer;
  std::vector<std::size_t> path;
  // Field by field, the path last and lexicographically. Written with tie: emscripten's
  // libc++ 13 has no operator<=> for vectors, so a defaulted one would be deleted there.
  friend bool operator>(const DrawKey& a, const DrawKey& b) {
    return std::tie(a.tier, a.order, a.orderInLayer, a.path) >
           std::tie(b.tier, b.order, b.orderInLayer, b.path);
  }
};

bool isUiObject(const Object& o) {
  return rootCanvasOf(o) != nullptr || o.getComponent<Graphic>() != nullptr;
}

DrawKey uiKey(const Object& o) {
  return {1, sortingOrderOf(o), 0, hierarchyPath(o)};
}

DrawKey colliderKey(const Object& o) {
  if (isUiObject(o)) return uiKey(o);
  if (auto* sprite = o.getComponent<SpriteRenderer>())
    return {0, static_cast<int>(sprite->sortingLayer()), sprite->orderInLayer, hierarchyPath(o)};
  return {0, static_cast<int>(SortingLayer::Default), 0, hierarchyPath(o)};
}

// Tells the active, enabled components of the object; handles, since a callback may
// destroy the next component or the object.
template <class Hook>
void tell(Object& object, Hook hook) {
  std::vector<Handle<Component>> targets;
  for (auto& c : object.components()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) hook(*c);
}

}  // namespace

InputSystem::InputSystem(World& world, ScreenSize screen) : world_(world), screen_(screen) {}

void InputSystem::touchDown(std::int64_t finger, Vec2 pixel) {
  if (std::find(fingers_.begin(), fingers_.end(), finger) != fingers_.end()) return;
  if (primary_) {
    if (multiTouch_) fingers_.push_back(finger);
    return;
  }
  fingers_.push_back(finger);
  primary_ = finger;
  queue(Kind::Down, pixel);
}

void InputSystem::touchMove(std::int64_t finger, Vec2 pixel) {
  if (primary_ == finger) queue(Kind::Move, pixel);
}

void InputSystem::touchUp(std::int64_t finger, Vec2 pixel) {
  fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), finger), fingers_.end());
  if (primary_ != finger) return;
  primary_.reset();
  queue(Kind::Up, pixel);
}

void InputSystem::pointerDown(Vec2 pixel) {
  touchDown(kMouse, pixel);
}
void InputSystem::pointerMove(Vec2 pixel) {
  touchMove(kMouse, pixel);
}
void InputSystem::pointerUp(Vec2 pixel) {
  touchUp(kMouse, pixel);
}
void InputSystem::backKey() {
  queue(Kind::Back, {});
}

void InputSystem::setMultiTouchEnabled(bool enabled) {
  multiTouch_ = enabled;
  if (!enabled)
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [this](std::int64_t f) { return primary_ != f; }),
                   fingers_.end());
}

Vec3 InputSystem::pointerWorld() const {
  return mainView(world_).screenToWorld(pointer_, screen_);
}

InputSystem::Target InputSystem::targetAt(Vec2 point) const {
  Target out;
  Collider* topCollider = nullptr;
  DrawKey colliderTop{};
  if (auto* physics = world_.system<PhysicsSystem>()) {
    for (Collider* c : physics->pressPoint(point)) {
      if (!canvasesEnabled(c->object())) continue;
      DrawKey key = colliderKey(c->object());
      if (!topCollider || key > colliderTop) {
        topCollider = c;
        colliderTop = std::move(key);
      }
    }
  }
  auto graphics = graphicsAt(world_, point);
  Graphic* topGraphic = graphics.empty() ? nullptr : graphics.front();
  DrawKey graphicTop = topGraphic ? uiKey(topGraphic->object()) : DrawKey{};
  if (topCollider && !(topGraphic && graphicTop > colliderTop))
    out.collider = &topCollider->object();
  if (topGraphic && !(topCollider && colliderTop > graphicTop)) {
    out.button = topGraphic->object().getComponentInParent<Button>();
    out.blocked = !out.button;
  }
  return out;
}

bool InputSystem::offerToOverlays(const Target& target) {
  // Screen units: 1080 across the height, origin at the centre, y up (ads/ad_layout.h).
  const float h = static_cast<float>(screen_.height > 0 ? screen_.height : 1);
  const float unit = 1080.f / h;
  const Vec2 size{static_cast<float>(screen_.width) * unit, 1080.f};
  const Vec2 point{(pointer_.x - static_cast<float>(screen_.width) / 2) * unit,
                   (h / 2 - pointer_.y) * unit};
  // A canvas sorted over the overlays (the parental gate) is above them all.
  auto graphics = graphicsAt(world_, pointerWorld().xy());
  if (!graphics.empty() && sortingOrderOf(graphics.front()->object()) >= Canvas::kOverOverlays)
    return false;
  // The rate dialog is modal, a full-screen ad covers the game, and a banner sits on top.
  if (auto* prompt = world_.system<RatePrompt>(); prompt && prompt->tap(point, size)) return true;
  auto* ads = world_.system<ads::AdsSdk>();
  if (!ads) return false;
  if (ads->tap(point, size)) return true;
  Object* tapped = !graphics.empty() ? &graphics.front()->object() : target.collider;
  return tapped && ads->tapObject(tapped);
}

void InputSystem::press() {
  held_ = true;
  Target target = targetAt(pointerWorld().xy());
  if (offerToOverlays(target)) {
    // Taken by an ad or the rate dialog: the game sees neither this press nor its release.
    pressed_ = nullptr;
    captured_ = nullptr;
    return;
  }
  ++presses_;
  // A press on a button that cannot be clicked now does nothing, even at its release.
  pressed_ = target.button && target.button->isClickable() ? target.button : nullptr;
  if (target.button && !pressed_) refused_ = target.button;
  if (Button* b = pressed_.get()) b->setShownPressed(true);
  captured_ = target.collider;
  if (Object* o = captured_.get()) tell(*o, [](Component& c) { c.onTouchDown(); });
}

void InputSystem::release() {
  held_ = false;
  Handle<Object> captured = captured_;
  Handle<Button> pressed = pressed_;
  captured_ = nullptr;
  pressed_ = nullptr;
  if (Object* o = captured.get(); o && o->activeInHierarchy())
    tell(*o, [](Component& c) { c.onTouchUp(); });
  if (Button* b = pressed.get()) {
    b->setShownPressed(false);
    if (targetAt(pointerWorld().xy()).button == b && b->isClickable()) {
      ClickFeedback feedback = clickFeedback_;  // a click may set another
      if (feedback.before) feedback.before();
      b->click();
      if (feedback.after) feedback.after();
    }
  }
}

void InputSystem::backKeyPressed() {
  // What is drawn on top hears the back key first, and it goes no further: the parental
  // gate closes, then a full-screen ad closes, then the rate dialog answers "Later"; only
  // then does the game see it.
  if (auto* device = world_.system<Device>())
    if (LinkGate* gate = device->linkGate(); gate && gate->isOpen()) {
      gate->dismiss();
      return;
    }
  if (auto* ads = world_.system<ads::AdsSdk>(); ads && ads->backKey()) return;
  if (auto* prompt = world_.system<RatePrompt>(); prompt && prompt->isShowing()) {
    prompt->choose(RateChoice::Later);
    return;
  }
  backDown_ = true;
}

void InputSystem::drag() {
  Object* o = captured_.get();
  if (!o) return;
  if (!o->activeInHierarchy()) {
    captured_ = nullptr;
    return;
  }
  tell(*o, [](Component& c) { c.onTouchDrag(); });
}

void InputSystem::preUpdate(World&) {
  backDown_ = false;
  refused_ = nullptr;
  bool pressedOrReleased = false;
  bool moved = false;  // since the last drag step
  // Events queued by a callback below wait for the next frame.
  auto events = std::move(events_);
  events_.clear();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    switch (e.kind) {
      case Kind::Down:
        pointer_ = e.pixel;
        moved = false;
        if (!held_) press();
        pressedOrReleased = true;
        break;
      case Kind::Move:
        pointer_ = e.pixel;
        moved = true;
        break;
      case Kind::Up:
        // A flick moves and lifts within one frame. The captured object follows the finger
        // to where it lifted, and the release waits for the next frame, so that the frame's
        // contacts find it there (a piece reaches its place) before it hears the lift.
        if (captured_ && held_ && (moved || e.pixel != pointer_)) {
          pointer_ = e.pixel;
          drag();
          events_.insert(events_.begin(), events.begin() + static_cast<std::ptrdiff_t>(i),
                         events.end());
          i = events.size();
          pressedOrReleased = true;
          break;
        }
        pointer_ = e.pixel;
        if (held_) release();
        pressedOrReleased = true;
        break;
      case Kind::Back:
        backKeyPressed();
        break;
    }
  }
  // The frame of a press or release has no drag step of its own, as a finger that just
  // landed has not dragged yet (a flick's release drags and waits a frame, above).
  if (held_ && !pressedOrReleased) drag();
  // A held button looks sunk only while the finger is still on it.
  if (Button* b = pressed_.get()) b->setShownPressed(targetAt(pointerWorld().xy()).button == b);
  // A captured object deactivated since the last frame loses the pointer for good.
  if (Object* o = captured_.get(); o && !o->activeInHierarchy()) captured_ = nullptr;
}

void InputSystem::sceneUnloaded(World&) {
  if (Button* b = pressed_.get()) b->setShownPressed(false);
  refused_ = nullptr;
  captured_ = nullptr;
  pressed_ = nullptr;
}

}  // namespace hw
