// The ease curves both tween interfaces share: one table of plain functions from 0..1 to 0..1.
//
// Every curve maps 0 to 0 and 1 to 1; Back, Elastic, Bounce and Spring leave 0..1 on the
// way (overshoot or bounce), the others are monotonic. The default ease, used when a tween
// names none, is OutQuad: quick start, soft landing.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hw {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,  // a damped overshoot around the end value
  Count
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = float (*)(float);

struct EaseEntry {
  Ease ease;
  std::string_view name;  // "OutQuad"
  EaseFunction function;
  bool monotonic;  // never goes back and never leaves 0..1
};

// The table, in enum order (entry i is Ease i).
std::span<const EaseEntry> easeTable();
std::string_view easeName(Ease e);
// By table name ("InOutSine"); nothing when unknown.
std::optional<Ease> easeFromName(std::string_view name);

namespace ease_fn {
// The curves, inline so that the tween stepper's switch compiles them in.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kBack = 1.70158f;

inline float linear(float t) {
  return t;
}
inline float inSine(float t) {
  return 1 - std::cos(t * kPi / 2);
}
inline float outSine(float t) {
  return std::sin(t * kPi / 2);
}
inline float inOutSine(float t) {
  return -(std::cos(kPi * t) - 1) / 2;
}
inline float inQuad(float t) {
  return t * t;
}
inline float outQuad(float t) {
  return 1 - (1 - t) * (1 - t);
}
inline float inOutQuad(float t) {
  return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
}
inline float inCubic(float t) {
  return t * t * t;
}
inline float outCubic(float t) {
  float u = 1 - t;
  return 1 - u * u * u;
}
inline float inOutCubic(float t) {
  float u = -2 * t + 2;
  return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
}
inline float inQuart(float t) {
  return t * t * t * t;
}
inline float outQuart(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u;
}
inline float inOutQuart(float t) {
  float u = -2 * t + 2;
  return t < 0.5f ? 8 * t * t * t * t : 1 - u * u * u * u / 2;
}
inline float inQuint(float t) {
  return t * t * t * t * t;
}
inline float outQuint(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u * u;
}
inline float inOutQuint(float t) {
  float u = -2 * t + 2;
  return t < 0.5f ? 16 * t * t * t * t * t : 1 - u * u * u * u * u / 2;
}
// Exact endpoints: 2^(10t-10) alone would leave 1/1024 at t = 0.
inline float inExpo(float t) {
  return t <= 0 ? 0 : std::exp2(10 * t - 10);
}
inline float outExpo(float t) {
  return t >= 1 ? 1 : 1 - std::exp2(-10 * t);
}
inline float inOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
}
inline float inCirc(float t) {
  return 1 - std::sqrt(1 - t * t);
}
inline float outCirc(float t) {
  return std::sqrt(1 - (t - 1) * (t - 1));
}
inline float inOutCirc(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                  : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}
inline float inBack(float t) {
  return (kBack + 1) * t * t * t - kBack * t * t;
}
inline float outBack(float t) {
  float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
inline float inOutBack(float t) {
  constexpr float c = kBack * 1.525f;
  return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                  : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
}
inline float inElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
inline float outElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
}
inline float inOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
  return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2 : (std::exp2(-20 * t + 10) * s) / 2 + 1;
}
inline float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
inline float inBounce(float t) {
  return 1 - outBounce(1 - t);
}
inline float inOutBounce(float t) {
  return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
}
// Swings past the end and settles: a cosine whose swing dies away as (1 - t)^3.
inline float spring(float t) {
  float u = 1 - t;
  return 1 - std::cos(t * kPi * 4.5f) * u * u * u;
}
}  // namespace ease_fn

#if defined(__GNUC__)
#define HW_EASE_INLINE [[gnu::always_inline]] inline
#else
#define HW_EASE_INLINE inline
#endif

// The curve e at t (0..1). A switch over the inline curves, forced inline: it sits in the
// tween stepper's hot loop, where a call per tween would cost more than most curves.
HW_EASE_INLINE float evaluateEase(Ease e, float t) {
  using namespace ease_fn;
  switch (e) {
    case Ease::Linear:
      return linear(t);
    case Ease::InSine:
      return inSine(t);
    case Ease::OutSine:
      return outSine(t);
    case Ease::InOutSine:
      return inOutSine(t);
    case Ease::InQuad:
      return inQuad(t);
    case Ease::OutQuad:
      return outQuad(t);
    case Ease::InOutQuad:
      return inOutQuad(t);
    case Ease::InCubic:
      return inCubic(t);
    case Ease::OutCubic:
      return outCubic(t);
    case Ease::InOutCubic:
      return inOutCubic(t);
    case Ease::InQuart:
      return inQuart(t);
    case Ease::OutQuart:
      return outQuart(t);
    case Ease::InOutQuart:
      return inOutQuart(t);
    case Ease::InQuint:
      return inQuint(t);
    case Ease::OutQuint:
      return outQuint(t);
    case Ease::InOutQuint:
      return inOutQuint(t);
    case Ease::InExpo:
      return inExpo(t);
    case Ease::OutExpo:
      return outExpo(t);
    case Ease::InOutExpo:
      return inOutExpo(t);
    case Ease::InCirc:
      return inCirc(t);
    case Ease::OutCirc:
      return outCirc(t);
    case Ease::InOutCirc:
      return inOutCirc(t);
    case Ease::InBack:
      return inBack(t);
    case Ease::OutBack:
      return outBack(t);
    case Ease::InOutBack:
      return inOutBack(t);
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return outElastic(t);
    case Ease::InOutElastic:
      return inOutElastic(t);
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOutBounce(t);
    case Ease::Spring:
      return spring(t);
    case Ease::Count:
      break;
  }
  return t;
}

}  // namespace hw
