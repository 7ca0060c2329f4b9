// Test content: a fixture folder under tests/fixtures layered over the real scenes/ and
// assets/, so a fixture holds only the files it changes (its build list, its cut-down scenes).
#pragma once

#include <string>

#include "engine/device/content.h"
#include "engine/engine_config.h"

namespace hw::test {

// The real content with `fixture` (a folder name under tests/fixtures) over it; none: the
// real content alone.
inline Content testContent(const char* fixture = nullptr) {
  if (!fixture) return Content(HW_SOURCE_DIR);
  return Content(HW_SOURCE_DIR, {std::string(HW_SOURCE_DIR "/tests/fixtures/") + fixture});
}

// A headless test world (recording device services) over that content.
inline EngineConfig testConfig(const char* fixture = nullptr) {
  EngineConfig c;
  c.headless = true;
  c.contentDir = HW_SOURCE_DIR;
  if (fixture) c.contentOverlays = {std::string(HW_SOURCE_DIR "/tests/fixtures/") + fixture};
  c.testDevice = true;
  return c;
}

}  // namespace hw::test
