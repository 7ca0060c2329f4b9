// The fluent tween builders: each makes one record in the world's tween system.
#include "engine/tween/tween.h"

#include "engine/core/world.h"
#include "engine/tween/tween_property.h"

namespace hw {

using namespace tween_detail;

// Turns the fluent calls into edits of records that the world's TweenSystem holds. A Tween carries
// only the system pointer and an id, and the setters look the record up again each time, so copies
// of a Tween act on the same record and a default-made one does nothing. The factory functions
// further down pick a Prop, pack the target value into floats and go through make(). Jumps,
// shortest rotations, fields and generic values then fill in the rest of the record or its
// callbacks.
Tween& Tween::ease(Ease e) {
  if (Record* r = system_ ? system_->find(id_) : nullptr) r->ease = e;
  return *this;
}

Tween& Tween::delay(float seconds) {
  // The delay is kept as negative elapsed time: delay(0.2f) sets elapsed to -0.2, and a negative
  // delay counts as 0. A second call replaces the first. After the start this is skipped, since it
  // would rewind a running tween.
  if (Record* r = system_ ? system_->find(id_) : nullptr; r && !(r->flags & kStarted))
    r->elapsed = -std::max(0.f, seconds);
  return *this;
}

Tween& Tween::loops(int count, LoopMode type) {
  if (Record* r = system_ ? system_->find(id_) : nullptr) {
    // An instant tween cannot repeat: it would loop forever within one frame.
    r->loops = count < 0 ? (r->duration > 0 ? -1 : 1) : std::max(1, count);
    // Both branches write the flag, because the last call decides the mode: loops(-1,
    // LoopMode::Yoyo) followed by loops(3) leaves three Restart passes.
    if (type == LoopMode::Yoyo)
      r->flags |= kYoyo;
    else
      r->flags &= static_cast<std::uint16_t>(~kYoyo);
  }
  return *this;
}

Tween& Tween::from() {
  if (system_) system_->makeFrom(id_);
  return *this;
}

Tween& Tween::relative() {
  // The flag must be set before the start, when the value that the offset is measured from is
  // taken; later calls do nothing.
  if (Record* r = system_ ? system_->find(id_) : nullptr; r && !(r->flags & kStarted))
    r->flags |= kRelative;
  return *this;
}

Tween& Tween::realTime(bool real) {
  // Unlike delay() and relative(), this also takes effect on a tween that has already started.
  if (Record* r = system_ ? system_->find(id_) : nullptr) {
    if (real)
      r->flags |= kRealTime;
    else
      r->flags &= static_cast<std::uint16_t>(~kRealTime);
  }
  return *this;
}

Tween& Tween::onStart(std::function<void()> action) {
  // One action is kept per tween, so a second call replaces the first.
  if (Callbacks* cb = system_ ? system_->callbacks(id_) : nullptr) cb->onStart = std::move(action);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> action) {
  if (Callbacks* cb = system_ ? system_->callbacks(id_) : nullptr)
    cb->onComplete = std::move(action);
  return *this;
}

void Tween::kill() {
  if (system_) system_->kill(id_);
}

bool Tween::active() const {
  return system_ && system_->alive(id_);
}

// Keeps the handle id and not the object's address, so a tween never holds a pointer to an owner
// that may be destroyed.
TweenOwner::TweenOwner(Object& o) : world(&o.world()), id(o.handleId()) {}
TweenOwner::TweenOwner(Component& c) : world(&c.world()), id(c.handleId()) {}

namespace tween {
namespace {

// The factories all end here. The callers pass the address of a local array or parameter, so `to`
// must not be used after create returns, and for a scalar prop it points at a single float.
Tween make(World& world, Prop prop, HandleId target, const float* to, float duration) {
  TweenSystem& s = TweenSystem::of(world);
  return Tween(&s, s.create(prop, target, to, duration));
}
Tween onObject(Object& o, Prop prop, Vec3 to, float duration) {
  float v[4];
  store(v, to);
  return make(o.world(), prop, o.handleId(), v, duration);
}
Tween onObject(Object& o, Prop prop, float to, float duration) {
  return make(o.world(), prop, o.handleId(), &to, duration);
}
Tween onComponent(Component& c, Prop prop, float to, float duration) {
  return make(c.world(), prop, c.handleId(), &to, duration);
}
Tween onComponent(Component& c, Prop prop, Color to, float duration) {
  float v[4];
  store(v, to);
  return make(c.world(), prop, c.handleId(), v, duration);
}
// Shortest only sets a flag and the angles are stored as given: which way is shorter depends on
// the start angles, and those are not known until the tween starts.
Tween rotation(Object& o, Prop prop, Vec3 to, float duration, RotateMode mode) {
  Tween t = onObject(o, prop, to, duration);
  if (mode == RotateMode::Shortest)
    if (Record* r = t.system()->find(t.id())) r->flags |= kShortest;
  return t;
}
Tween jumpOn(Object& o, Prop prop, Vec3 to, float height, int jumps, float duration) {
  float v[4];
  store(v, to);
  Tween t = make(o.world(), prop, o.handleId(), v, duration);
  if (Record* r = t.system()->find(t.id())) {
    // The position fills slots 0 to 2, so the spare fourth slot carries the jump's own numbers:
    // the height in from, the hop count in to. Fewer than one hop counts as one, so jumps = 0
    // stores 1.
    r->from[3] = height;
    r->to[3] = static_cast<float>(std::max(1, jumps));
  }
  return t;
}

}  // namespace

Tween moveLocal(Object& o, Vec3 to, float d) {
  return onObject(o, Prop::LocalPosition, to, d);
}
Tween moveLocalX(Object& o, float x, float d) {
  return onObject(o, Prop::LocalX, x, d);
}
Tween moveLocalY(Object& o, float y, float d) {
  return onObject(o, Prop::LocalY, y, d);
}
Tween moveLocalZ(Object& o, float z, float d) {
  return onObject(o, Prop::LocalZ, z, d);
}
Tween move(Object& o, Vec3 to, float d) {
  return onObject(o, Prop::Position, to, d);
}
Tween moveX(Object& o, float x, float d) {
  return onObject(o, Prop::X, x, d);
}
Tween moveY(Object& o, float y, float d) {
  return onObject(o, Prop::Y, y, d);
}
Tween moveZ(Object& o, float z, float d) {
  return onObject(o, Prop::Z, z, d);
}

Tween scale(Object& o, Vec3 to, float d) {
  return onObject(o, Prop::LocalScale, to, d);
}
// Uniform in the target only. Each axis runs from its own start value: from {1, 2, 1} to 2, x and
// z grow while y stays.
Tween scale(Object& o, float s, float d) {
  return onObject(o, Prop::LocalScale, Vec3{s, s, s}, d);
}
Tween scaleX(Object& o, float x, float d) {
  return onObject(o, Prop::ScaleX, x, d);
}
Tween scaleY(Object& o, float y, float d) {
  return onObject(o, Prop::ScaleY, y, d);
}
Tween scaleZ(Object& o, float z, float d) {
  return onObject(o, Prop::ScaleZ, z, d);
}

Tween rotateLocal(Object& o, Vec3 deg, float d, RotateMode mode) {
  return rotation(o, Prop::LocalRotation, deg, d, mode);
}
Tween rotate(Object& o, Vec3 deg, float d, RotateMode mode) {
  return rotation(o, Prop::Rotation, deg, d, mode);
}

Tween jumpLocal(Object& o, Vec3 to, float height, int jumps, float d) {
  return jumpOn(o, Prop::LocalJump, to, height, jumps, d);
}
Tween jump(Object& o, Vec3 to, float height, int jumps, float d) {
  return jumpOn(o, Prop::Jump, to, height, jumps, d);
}

Tween color(Graphic& g, Color to, float d) {
  return onComponent(g, Prop::GraphicColor, to, d);
}
Tween fade(Graphic& g, float a, float d) {
  return onComponent(g, Prop::GraphicAlpha, a, d);
}
Tween fillAmount(Image& i, float to, float d) {
  return onComponent(i, Prop::ImageFill, to, d);
}
Tween color(SpriteRenderer& s, Color to, float d) {
  return onComponent(s, Prop::SpriteColor, to, d);
}
Tween fade(SpriteRenderer& s, float a, float d) {
  return onComponent(s, Prop::SpriteAlpha, a, d);
}

Tween volume(AudioSource& a, float to, float d) {
  return onComponent(a, Prop::Volume, to, d);
}

Tween field(Component& owner, float& value, float to, float d) {
  Tween t = onComponent(owner, Prop::Field, to, d);
  // The record works on the float's address, and only the owner's end stops the tween. The float
  // must therefore live as long as the owner and stay in place; an element of a vector that
  // reallocates meanwhile would not.
  if (Record* r = t.system()->find(t.id())) r->setFieldPointer(&value);
  return t;
}

// Picks a Custom prop by the number of floats in T and wraps the typed getter and setter in
// callbacks that work on float arrays. type_identity_t keeps both functions out of deduction, so T
// comes from `to` alone and plain lambdas can be passed.
template <class T>
Tween value(TweenOwner owner, std::function<std::type_identity_t<T>()> get,
            std::function<void(std::type_identity_t<T>)> set, T to, float d) {
  float v[4];
  Prop prop;
  if constexpr (std::is_same_v<T, float>) {
    v[0] = to;
    prop = Prop::Custom1;
  } else {
    store(v, to);
    prop = std::is_same_v<T, Vec3> ? Prop::Custom3 : Prop::Custom4;
  }
  Tween t = make(*owner.world, prop, owner.id, v, d);
  // The callbacks can be attached after the record is made because the start value is read when
  // the tween starts.
  if (Callbacks* cb = t.system()->callbacks(t.id())) {
    cb->get = [get = std::move(get)](float* out) {
      if constexpr (std::is_same_v<T, float>)
        out[0] = get();
      else
        store(out, get());
    };
    cb->set = [set = std::move(set)](const float* in) {
      if constexpr (std::is_same_v<T, float>)
        set(in[0]);
      else if constexpr (std::is_same_v<T, Vec3>)
        set(toVec3(in));
      else
        set(toColor(in));
    };
  }
  return t;
}
// The template's body is visible only in this file, so other files can link just these three
// types. A further type needs its own instantiation and its own conversion branches above.
template Tween value<float>(TweenOwner, std::function<float()>, std::function<void(float)>, float,
                            float);
template Tween value<Vec3>(TweenOwner, std::function<Vec3()>, std::function<void(Vec3)>, Vec3,
                           float);
template Tween value<Color>(TweenOwner, std::function<Color()>, std::function<void(Color)>, Color,
                            float);

// Matches the object's own handle id only. Tweens made on one of its components, such as a fade,
// carry the component's id and keep running. Without a tween system the count is 0.
std::size_t kill(const Object& o) {
  auto* s = o.world().system<TweenSystem>();
  return s ? s->killTarget(o.handleId()) : 0;
}
// Field tweens and generic tweens owned by the component carry its id too, so they end with the
// rest.
std::size_t kill(const Component& c) {
  auto* s = c.world().system<TweenSystem>();
  return s ? s->killTarget(c.handleId()) : 0;
}

}  // namespace tween
}  // namespace hw
