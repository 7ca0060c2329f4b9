// A number for every texture made, never given twice: a draw names its texture by it, so a
// texture freed and another made at the same address are never taken for one another.
#pragma once

#include <atomic>
#include <cstdint>

namespace hw {

inline std::uint64_t nextTextureSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace hw
