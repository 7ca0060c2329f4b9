// The render tests' fixture content (tests/fixtures/render: plain coloured sprites and small
// scenes) and a headless engine configuration reading it.
#pragma once

#include "engine/core/math.h"
#include "engine/engine_config.h"

namespace hw::test {

inline const char* const kRenderFixture = HW_SOURCE_DIR "/tests/fixtures/render";
// The clear colour: the palette's sky.
inline const Color kSky{0xa5 / 255.f, 0xdd / 255.f, 0xf6 / 255.f, 1};

inline EngineConfig renderFixtureConfig() {
  EngineConfig config;
  config.headless = true;
  config.contentDir = kRenderFixture;
  config.testDevice = true;
  return config;
}

}  // namespace hw::test
