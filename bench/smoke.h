// HW_BENCH_SMOKE=1 (the benchmark smoke test): each benchmark does a token amount of its work,
// so that one run with the recommended flags shows that every benchmark runs and reports. Its
// figures mean nothing.
#pragma once

#include <cstdlib>
#include <cstring>

namespace hw::bench {

inline bool smokeRun() {
  const char* smoke = std::getenv("HW_BENCH_SMOKE");
  return smoke && *smoke && std::strcmp(smoke, "0") != 0;
}

}  // namespace hw::bench
