// One tween's stepping state packed into a cache line, and its rarely used callbacks; internal.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/core/handle.h"
#include "engine/tween/ease.h"

namespace hw::tween_detail {

// What a tween changes. The target handle is the object for transform properties, the
// component for the others; Field writes a float that lives inside the target.
enum class Prop : std::uint8_t {
  LocalPosition,
  LocalX,
  LocalY,
  LocalZ,
  Position,
  X,
  Y,
  Z,
  LocalScale,
  ScaleX,
  ScaleY,
  ScaleZ,
  LocalRotation,
  Rotation,
  LocalJump,
  Jump,
  GraphicColor,
  GraphicAlpha,
  ImageFill,
  SpriteColor,
  SpriteAlpha,
  Volume,
  Field,
  Custom1,
  Custom3,
  Custom4,  // getter/setter pairs of 1, 3 or 4 floats
};

inline int channels(Prop p) {
  switch (p) {
    case Prop::LocalPosition:
    case Prop::Position:
    case Prop::LocalScale:
    case Prop::LocalRotation:
    case Prop::Rotation:
    case Prop::LocalJump:
    case Prop::Jump:
    case Prop::Custom3:
      return 3;
    case Prop::GraphicColor:
    case Prop::SpriteColor:
    case Prop::Custom4:
      return 4;
    default:
      return 1;
  }
}

enum Flag : std::uint16_t {
  kStarted = 1 << 0,   // start values taken, start action run
  kBackward = 1 << 1,  // a yoyo's way back
  kYoyo = 1 << 2,      // loops go back and forth (else restart)
  kRealTime = 1 << 3,  // unscaled time
  kPaused = 1 << 4,    // its runner component is disabled
  kDead = 1 << 5,      // finished, killed or lost its target; removed after the step
  kKilled = 1 << 6,    // killed: no completion action
  kFromSet = 1 << 7,   // start values fixed at creation (a from-tween)
  kRelative = 1 << 8,  // the end is an offset from the start
  kShortest = 1 << 9,  // rotation: each angle the short way round
  kOwned = 1 << 10,    // run by a TweenRunner: not killed by kill(object)
  kKeepX = 1 << 11,    // channel 0..2 keeps its start value (not named in a table call)
  kKeepY = 1 << 12,
  kKeepZ = 1 << 13,
};

struct Record {
  float elapsed;       // seconds into the current pass; negative while the delay runs
  float duration;      // of one pass
  float invDuration;   // 1 / duration, 0 for an instant tween
  std::int32_t loops;  // passes left including the current one; -1 endless
  HandleId target;
  std::uint32_t slot;
  Prop prop;
  Ease ease;
  std::uint16_t flags;
  // Start and end values. Jumps keep height in from[3] and the jump count in to[3];
  // Field keeps its float pointer in from[2..3] (see fieldPointer).
  float from[4];
  float to[4];

  float* fieldPointer() const {
    float* p;
    std::memcpy(&p, &from[2], sizeof p);
    return p;
  }
  void setFieldPointer(float* p) { std::memcpy(&from[2], &p, sizeof p); }
};
static_assert(sizeof(Record) == 64, "one tween per cache line");
static_assert(sizeof(float*) <= 2 * sizeof(float));

struct Callbacks {
  std::function<void()> onStart, onComplete;
  std::function<void(float*)> get;        // Custom props
  std::function<void(const float*)> set;  // Custom props
};

}  // namespace hw::tween_detail
