// Scene-file codecs of the particle settings that are not plain fields: ranges and bursts.
#pragma once

#include "engine/fx/particle_system.h"
#include "engine/scene/field_codec.h"

namespace hw {

// 5 (always 5) or [3, 6] (between 3 and 6).
void readFloatRange(const DataNode& n, FloatRange& out, LoadContext& ctx);
// {time: 0.2, count: 30}
void readParticleBurst(const DataNode& n, ParticleBurst& out, LoadContext& ctx);

template <>
struct Codec<FloatRange> {
  static void read(const DataNode& n, FloatRange& v, LoadContext& c) { readFloatRange(n, v, c); }
};
template <>
struct Codec<ParticleBurst> {
  static void read(const DataNode& n, ParticleBurst& v, LoadContext& c) {
    readParticleBurst(n, v, c);
  }
};

}  // namespace hw
