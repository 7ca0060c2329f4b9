// One entry of the sound player's table: a name, its clip and how its own source plays it.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "engine/scene/asset_refs.h"
#include "engine/scene/field_codec.h"

namespace hw {

struct Sound {
  std::string name;  // compared exactly (case-sensitive, whole string)
  ClipRef clip;
  float volum = 0;
  bool loop = false;
  bool playOnAwake = false;
  Handle<AudioSource> source;  // made by the sound player at creation; never authored
};

// An entry is authored as a map of name, clip, volum, loop, playOnAwake.
template <>
struct Codec<Sound> {
  static void read(const DataNode& n, Sound& v, LoadContext& c);
};

// The table as a whole: entry 0 is the music, so an empty table is a scene error.
template <>
struct Codec<std::vector<Sound>> {
  static void read(const DataNode& n, std::vector<Sound>& v, LoadContext& c);
};

}  // namespace hw
