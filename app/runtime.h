// A running game: the world with every engine system, the game's components and the scenes.
// The headless runtime steps a fixed 1/60 s per frame as fast as the machine allows.
#pragma once

#include <functional>
#include <memory>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/scene/scene_files.h"

namespace hw {

class Runtime {
 public:
  static constexpr float kFixedStep = 1.f / 60.f;

  explicit Runtime(EngineConfig config);
  ~Runtime();

  // Reads the build list and requests the first scene; false (logged) when it cannot.
  bool boot(int firstScene);

  World& world() { return *world_; }
  SceneFiles& scenes() { return scenes_; }
  const EngineConfig& config() const { return config_; }

  // One frame of the given real seconds (the fixed step when headless).
  void frame(float realSeconds = kFixedStep);
  // Runs before every frame, in either loop (the script replay feeds its input there).
  void setBeforeFrame(std::function<void()> hook) { beforeFrame_ = std::move(hook); }
  // Runs frames until `pred` holds or `maxFrames` pass; returns whether it held.
  template <class Pred>
  bool runUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      frame();
    }
    return pred();
  }
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5)); }

 private:
  EngineConfig config_;
  SceneFiles scenes_;
  std::unique_ptr<World> world_;
  std::function<void()> beforeFrame_;
};

// The engine's configuration for these options.
EngineConfig engineConfig(const RunOptions& options);

// Runs the executable's whole job for these options and returns its exit code. When it
// `endsProcess` (main), a release build ends the process itself once the world is torn
// down, leaving the rest to the system.
int runGame(const RunOptions& options, bool endsProcess = false);

}  // namespace hw
