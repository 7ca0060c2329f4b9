// Reads sound-table entries from scene files.
#include "game/audio/sound.h"

namespace hw {

// Reads the sound table field by field, refusing anything but a non-empty list. The table reader
// resets every entry to defaults, then hands each to the single-entry reader.
void Codec<Sound>::read(const DataNode& n, Sound& v, LoadContext& c) {
  static const auto fields = RecordFields<Sound>()
                                 .field("name", &Sound::name)
                                 .field("clip", &Sound::clip)
                                 .field("volum", &Sound::volum)
                                 .field("loop", &Sound::loop)
                                 .field("playOnAwake", &Sound::playOnAwake);
  fields.read(n, v, c);
}

void Codec<std::vector<Sound>>::read(const DataNode& n, std::vector<Sound>& v, LoadContext& c) {
  if (!n.IsSequence()) {
    c.error(n, "expected a list of sounds");
    return;
  }
  if (n.size() == 0) {
    c.error(n, "the sound table needs at least entry 0, the background music");
    return;
  }
  v.assign(n.size(), Sound{});
  const std::string base = c.field;
  for (std::size_t i = 0; i < n.size(); ++i) {
    // Names the entry in error messages: with base "sounds", the third is "sounds[2]". The base is
    // restored after the loop.
    c.field = base + "[" + std::to_string(i) + "]";
    Codec<Sound>::read(n[i], v[i], c);
  }
  c.field = base;
}

}  // namespace hw
