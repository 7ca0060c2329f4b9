// Frame time: game time is real time times the global time scale (0 pauses).
#pragma once

#include <cstdint>

namespace hw {

struct Time {
  float deltaTime = 0;          // game seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double time = 0;              // game seconds since start
  double unscaledTime = 0;      // real seconds since start (simulated clock when headless)
  float timeScale = 1;
  std::uint64_t frameCount = 0;
};

}  // namespace hw
