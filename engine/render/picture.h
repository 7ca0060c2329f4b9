// A captured frame: width × height pixels, row by row from the top, each 0xRRGGBBAA.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace hw {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgba;

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint32_t at(int x, int y) const {
    return contains(x, y) ? rgba[static_cast<std::size_t>(y) * width + x] : 0;
  }
  // The pixel as a colour in 0..1.
  Color colorAt(int x, int y) const {
    std::uint32_t p = at(x, y);
    return {(p >> 24 & 255) / 255.f, (p >> 16 & 255) / 255.f, (p >> 8 & 255) / 255.f,
            (p & 255) / 255.f};
  }
};

}  // namespace hw
