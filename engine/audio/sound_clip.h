// A sound ready to play: its name, length and (for backends that play sound) its PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hw {

// How a backend wants its PCM: 16-bit samples at `rate` Hz, `channels` interleaved.
struct PcmFormat {
  int rate = 44100;
  int channels = 1;
  bool operator==(const PcmFormat&) const = default;
};

struct SoundClip {
  std::string name;
  double seconds = 0;
  bool loopable = false;  // rendered to loop without a seam
  int sampleRate = 0;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved; empty when the backend needs no PCM
  bool pending = false;               // its PCM is still being rendered on the worker
};

}  // namespace hw
