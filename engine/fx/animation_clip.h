// Animation clips: keyframed property tracks and events at authored times, as plain data,
// and how scene files author them (the Codec below; the format is in engine/fx/README.md).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/field_codec.h"
#include "engine/scene/type_info.h"

namespace hw {

enum class Interpolation {
  Linear,  // straight between keys
  Step,    // holds each key's value until the next key
  Smooth,  // eases in and out of every key (smoothstep between keys)
};

struct AnimationKey {
  float time = 0;
  float value = 0;
};

struct AnimationTrack {
  std::string target;    // a child path from the animator's object ("Blade/Tip"); empty: itself
  std::string property;  // see animated_property.h
  Interpolation interpolation = Interpolation::Linear;
  std::vector<AnimationKey> keys;  // in time order
};

// Calls `method` on every component of the animator's object that has it.
struct AnimationEvent {
  float time = 0;
  std::string method;
  CallArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

// The value of keys at `time`: the first key's value before it, the last one's after it.
// An empty list gives 0.
float sampleKeys(const std::vector<AnimationKey>& keys, Interpolation mode, float time);

void readAnimationClip(const DataNode& n, AnimationClip& out, LoadContext& ctx);
// A list of clips, whose names must differ.
void readAnimationClips(const DataNode& n, std::vector<AnimationClip>& out, LoadContext& ctx);

template <>
struct Codec<AnimationClip> {
  static void read(const DataNode& n, AnimationClip& v, LoadContext& c) {
    readAnimationClip(n, v, c);
  }
};
template <>
struct Codec<std::vector<AnimationClip>> {
  static void read(const DataNode& n, std::vector<AnimationClip>& v, LoadContext& c) {
    readAnimationClips(n, v, c);
  }
};

}  // namespace hw
