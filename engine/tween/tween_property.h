// Reading and writing the property a tween changes, by its kind; internal to engine/tween.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/tween_record.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"

namespace hw::tween_detail {

// Two matching switches over Prop turn an untyped target pointer into a typed getter or setter
// call, with plain floats as the exchange format. The tween system calls readValue when it takes
// start values (begin, makeFrom) and writeValue to put a value back, either on a step or when a
// from-tween jumps to its start. Both must agree on channel order and on the type behind the
// pointer for each kind. A new Prop therefore needs a case in both, and one in channels() if it
// has more than one float.
inline Object* asObject(void* p) {
  return static_cast<Object*>(p);
}
// Handles of components resolve to the Component base; cast through it.
template <class T>
T* asComponent(void* p) {
  // A void* must be cast back to the type it was made from. Going straight to T would give a wrong
  // address wherever Component does not sit at the start of T. The step down to T is unchecked, so
  // the record's prop has to match the component's real class.
  return static_cast<T*>(static_cast<Component*>(p));
}

inline void store(float* out, Vec3 v) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
inline void store(float* out, Color c) {
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}
inline Vec3 toVec3(const float* v) {
  return {v[0], v[1], v[2]};
}
inline Color toColor(const float* v) {
  return {v[0], v[1], v[2], v[3]};
}

// The property's current value into out (channels(prop) floats).
inline void readValue(const Record& r, void* target, const Callbacks& cb, float* out) {
  switch (r.prop) {
    // Jumps read just the three position floats. Their height and count in from[3] and to[3] stay
    // intact, because channels() is 3 for them and begin() copies no further.
    case Prop::LocalPosition:
    case Prop::LocalJump:
      store(out, asObject(target)->localPosition());
      return;
    case Prop::LocalX:
      out[0] = asObject(target)->localPosition().x;
      return;
    case Prop::LocalY:
      out[0] = asObject(target)->localPosition().y;
      return;
    case Prop::LocalZ:
      out[0] = asObject(target)->localPosition().z;
      return;
    case Prop::Position:
    case Prop::Jump:
      store(out, asObject(target)->position());
      return;
    case Prop::X:
      out[0] = asObject(target)->position().x;
      return;
    case Prop::Y:
      out[0] = asObject(target)->position().y;
      return;
    case Prop::Z:
      out[0] = asObject(target)->position().z;
      return;
    case Prop::LocalScale:
      store(out, asObject(target)->localScale());
      return;
    case Prop::ScaleX:
      out[0] = asObject(target)->localScale().x;
      return;
    case Prop::ScaleY:
      out[0] = asObject(target)->localScale().y;
      return;
    case Prop::ScaleZ:
      out[0] = asObject(target)->localScale().z;
      return;
    // Rotations travel as three separate angles in degrees, which is what lets kShortest wrap each
    // channel on its own.
    case Prop::LocalRotation:
      store(out, asObject(target)->localRotation());
      return;
    case Prop::Rotation:
      store(out, asObject(target)->rotation());
      return;
    case Prop::GraphicColor:
      store(out, asComponent<Graphic>(target)->color());
      return;
    case Prop::GraphicAlpha:
      out[0] = asComponent<Graphic>(target)->color().a;
      return;
    case Prop::ImageFill:
      out[0] = asComponent<Image>(target)->fillAmount();
      return;
    case Prop::SpriteColor:
      store(out, asComponent<SpriteRenderer>(target)->color());
      return;
    case Prop::SpriteAlpha:
      out[0] = asComponent<SpriteRenderer>(target)->color().a;
      return;
    case Prop::Volume:
      out[0] = asComponent<AudioSource>(target)->volume;
      return;
    // The pointer shares the from array with the start value, but a Field has one channel, so
    // storing from[0] never touches from[2..3]. The target is unused here; callers resolve it
    // first, so the float is reached only while its owner exists.
    case Prop::Field:
      out[0] = *r.fieldPointer();
      return;
    case Prop::Custom1:
    case Prop::Custom3:
    case Prop::Custom4:
      cb.get(out);
      return;
  }
}

// Writes v (channels(prop) floats) into the property. Forced inline: the stepper builds v
// a float at a time, and reading it back whole from memory stalls on every tween.
HW_EASE_INLINE void writeValue(const Record& r, void* target, const Callbacks* cb, const float* v) {
  switch (r.prop) {
    case Prop::LocalPosition:
    case Prop::LocalJump:
      asObject(target)->setLocalPosition(toVec3(v));
      return;
    case Prop::LocalX:
    case Prop::LocalY:
    case Prop::LocalZ: {
      // The other two axes are read afresh on each write, so tweens of different axes can run on
      // one object together. With the object at (1, 2, 3), LocalY and v[0] = 5 write (1, 5, 3).
      Object* o = asObject(target);
      Vec3 p = o->localPosition();
      (r.prop == Prop::LocalX ? p.x : r.prop == Prop::LocalY ? p.y : p.z) = v[0];
      o->setLocalPosition(p);
      return;
    }
    case Prop::Position:
    case Prop::Jump:
      asObject(target)->setPosition(toVec3(v));
      return;
    case Prop::X:
    case Prop::Y:
    case Prop::Z: {
      Object* o = asObject(target);
      Vec3 p = o->position();
      (r.prop == Prop::X ? p.x : r.prop == Prop::Y ? p.y : p.z) = v[0];
      o->setPosition(p);
      return;
    }
    case Prop::LocalScale:
      asObject(target)->setLocalScale(toVec3(v));
      return;
    case Prop::ScaleX:
    case Prop::ScaleY:
    case Prop::ScaleZ: {
      Object* o = asObject(target);
      Vec3 s = o->localScale();
      (r.prop == Prop::ScaleX ? s.x : r.prop == Prop::ScaleY ? s.y : s.z) = v[0];
      o->setLocalScale(s);
      return;
    }
    case Prop::LocalRotation:
      asObject(target)->setLocalRotation(toVec3(v));
      return;
    case Prop::Rotation:
      asObject(target)->setRotation(toVec3(v));
      return;
    case Prop::GraphicColor:
      asComponent<Graphic>(target)->setColor(toColor(v));
      return;
    case Prop::GraphicAlpha:
      asComponent<Graphic>(target)->setAlpha(v[0]);
      return;
    case Prop::ImageFill:
      asComponent<Image>(target)->setFillAmount(v[0]);
      return;
    case Prop::SpriteColor:
      asComponent<SpriteRenderer>(target)->setColor(toColor(v));
      return;
    case Prop::SpriteAlpha:
      asComponent<SpriteRenderer>(target)->setAlpha(v[0]);
      return;
    case Prop::Volume:
      asComponent<AudioSource>(target)->setVolume(v[0]);
      return;
    // Stepping writes fields directly in write(); this case serves makeFrom, which passes the
    // record's own from array as v.
    case Prop::Field:
      *r.fieldPointer() = v[0];
      return;
    case Prop::Custom1:
    case Prop::Custom3:
    case Prop::Custom4:
      // v may be a local array of the stepper, so a setter must copy the floats it wants to keep.
      cb->set(v);
      return;
  }
}

}  // namespace hw::tween_detail
