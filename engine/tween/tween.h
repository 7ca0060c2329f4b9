// Fluent tweens: change one property of an object or component to a value over a duration.
//
//   tween::moveLocal(obj, {0, 120, 0}, 0.5f).ease(Ease::OutBack).delay(0.2f)
//       .loops(-1, LoopMode::Yoyo).onComplete([] { ... });
//
// Contracts:
// - A tween runs in game time (it stops while the time scale is 0) unless realTime().
// - It takes its start value when it starts (after its delay), not when it is made.
// - With no ease(), it uses kDefaultEase (OutQuad).
// - loops(n): n passes in all, -1 endless; Restart jumps back to the start, Yoyo plays back.
// - from(): the target jumps to the given value now and tweens back to its current one.
// - A destroyed target ends the tween silently: no further write, no completion action.
// - kill() and tween::kill(target) end tweens without running their completion action.
// - Actions may start, kill and destroy anything, including tweens of the same object;
//   tweens they start are first stepped next frame.
// - Configure a tween right after making it; setters on an ended tween do nothing.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

namespace hw {

class Object;
class Component;
class Graphic;
class Image;
class SpriteRenderer;
class AudioSource;

enum class LoopMode : std::uint8_t { Restart, Yoyo };
// AsGiven turns through the angles as written (0 to 360 is a full turn); Shortest takes each
// angle the short way round (0 to 350 is -10).
enum class RotateMode : std::uint8_t { AsGiven, Shortest };

class Tween {
 public:
  Tween() = default;
  Tween(TweenSystem* system, TweenId id) : system_(system), id_(id) {}

  Tween& ease(Ease e);
  Tween& delay(float seconds);
  Tween& loops(int count, LoopMode type = LoopMode::Restart);
  Tween& from();
  // The given value is an offset from the value at start.
  Tween& relative();
  // Runs in real (unscaled) time: the time scale does not stop it.
  Tween& realTime(bool real = true);
  Tween& onStart(std::function<void()> action);
  Tween& onComplete(std::function<void()> action);

  // Ends the tween where it is, without its completion action.
  void kill();
  // Not yet ended (it may be waiting out its delay or paused).
  bool active() const;
  TweenId id() const { return id_; }
  TweenSystem* system() const { return system_; }

 private:
  TweenSystem* system_ = nullptr;
  TweenId id_;
};

// What a generic tween is bound to: the tween ends when this object or component is gone.
struct TweenOwner {
  TweenOwner(Object& o);     // NOLINT(google-explicit-constructor)
  TweenOwner(Component& c);  // NOLINT(google-explicit-constructor)
  World* world;
  HandleId id;
};

namespace tween {

// Position in the parent's units (local) or in the world, whole or one coordinate.
Tween moveLocal(Object& o, Vec3 to, float duration);
Tween moveLocalX(Object& o, float x, float duration);
Tween moveLocalY(Object& o, float y, float duration);
Tween moveLocalZ(Object& o, float z, float duration);
Tween move(Object& o, Vec3 worldTo, float duration);
Tween moveX(Object& o, float worldX, float duration);
Tween moveY(Object& o, float worldY, float duration);
Tween moveZ(Object& o, float worldZ, float duration);

// Local scale.
Tween scale(Object& o, Vec3 to, float duration);
Tween scale(Object& o, float uniform, float duration);
Tween scaleX(Object& o, float x, float duration);
Tween scaleY(Object& o, float y, float duration);
Tween scaleZ(Object& o, float z, float duration);

// Rotation angles in degrees, local or world.
Tween rotateLocal(Object& o, Vec3 degrees, float duration, RotateMode mode = RotateMode::AsGiven);
Tween rotate(Object& o, Vec3 worldDegrees, float duration, RotateMode mode = RotateMode::AsGiven);

// Moves to `to` in `jumps` hops of `height` (up the y axis), local or world.
Tween jumpLocal(Object& o, Vec3 to, float height, int jumps, float duration);
Tween jump(Object& o, Vec3 worldTo, float height, int jumps, float duration);

// UI graphics (images, texts) and world sprites: colour, alpha; images: fill amount.
Tween color(Graphic& g, Color to, float duration);
Tween fade(Graphic& g, float alpha, float duration);
Tween fillAmount(Image& image, float to, float duration);
Tween color(SpriteRenderer& s, Color to, float duration);
Tween fade(SpriteRenderer& s, float alpha, float duration);

// An audio source's volume (0..1); a playing sound follows at once.
Tween volume(AudioSource& source, float to, float duration);

// A float that lives inside `owner` (a member of the component or of something it owns).
Tween field(Component& owner, float& value, float to, float duration);
// Any float, Vec3 or Color through a getter and a setter; ends with `owner`. The getter and
// setter must not start tweens.
template <class T>
Tween value(TweenOwner owner, std::function<std::type_identity_t<T>()> get,
            std::function<void(std::type_identity_t<T>)> set, T to, float duration);

// Kill, without completing, the tweens on the object's transform (and generic tweens bound
// to the object) / on the component. Tweens run by a TweenRunner are left alone.
std::size_t kill(const Object& o);
std::size_t kill(const Component& c);

}  // namespace tween
}  // namespace hw
