// A sound ready to play: its name, length and (for backends that play sound) its PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hw {

struct SoundClip {
  std::string name;
  double seconds = 0;
  bool loopable = false;  // rendered to loop without a seam
  int sampleRate = 0;
  std::vector<std::int16_t> samples;  // mono; empty when the backend needs no PCM
};

}  // namespace hw
