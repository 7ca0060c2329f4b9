// A world with the fx system, built from scene text, stepped in fixed 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/fx/fx_system.h"
#include "engine/scene/scene_files.h"

namespace hw::test {

class FxWorld {
 public:
  explicit FxWorld(std::uint64_t seed = 1) { world.addSystem(std::make_unique<FxSystem>(seed)); }

  // Builds the scene text into the world; returns the load errors (nothing is built then).
  std::vector<LoadError> tryLoad(const std::string& text) {
    SceneFiles files{Content(HW_SOURCE_DIR "/tests/fixtures/fx")};
    files.setAssetCheck([](std::string_view, std::string_view) { return true; });
    world.beginBatch();
    auto errors = files.instantiate(world, "t.yaml", text);
    if (errors.empty())
      world.endBatch();
    else
      world.discardBatch();
    return errors;
  }
  void load(const std::string& text) {
    for (auto& e : tryLoad(text)) ADD_FAILURE() << e.text();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.f / 60.f);
  }
  void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

  template <class T>
  T& get(const char* path) {
    Object* o = world.find(path);
    T* t = o ? o->getComponent<T>() : nullptr;
    if (!t) throw std::runtime_error(std::string("no such component on ") + path);
    return *t;
  }

  World world;
};

}  // namespace hw::test
