// A test run of the shell's fixture content (tests/fixtures/shell): the real runtime with a
// sound backend that records every start of a clip with the volume it was heard at, and the
// shell's run-long statics reset as at process start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_backend.h"
#include "engine/core/object.h"
#include "engine/device/content.h"
#include "engine/device/device.h"
#include "engine/device/store.h"
#include "game/audio/audio_manager.h"
#include "game/shell/shell_statics.h"
#include "support/test_content.h"

namespace hw::test {

// Every clip start: its name and the effective volume it started at (0: silent).
struct PlayedSound {
  std::string clip;
  float volume;
  friend bool operator==(const PlayedSound&, const PlayedSound&) = default;
  friend void PrintTo(const PlayedSound& p, std::ostream* os) {
    *os << p.clip << " at " << p.volume;
  }
};

class RecordingBackend : public NullBackend {
 public:
  explicit RecordingBackend(std::vector<PlayedSound>& journal) : journal_(journal) {}
  VoiceId play(const SoundClip& clip, float volume, bool loop) override {
    journal_.push_back({clip.name, volume});
    return NullBackend::play(clip, volume, loop);
  }

 private:
  std::vector<PlayedSound>& journal_;
};

class ShellWorld : public ::testing::Test {
 protected:
  ShellWorld() : runtime_(testConfig("shell")) {
    resetShellStatics();
    // Replaces the audio service before anything plays (the old one is left idle).
    world().addSystem(
        std::make_unique<Audio>(testContent("shell"), std::make_unique<RecordingBackend>(played)));
  }

  World& world() { return runtime_.world(); }
  Store& store() { return *world().system<Store>(); }
  RecordingDevice& device() { return *static_cast<RecordingDevice*>(world().system<Device>()); }
  AudioManager& player() { return *AudioManager::instance; }
  Object& obj(const std::string& path) {
    Object* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // Boots at `scene` and runs its first frame.
  void boot(int scene = 0) {
    ASSERT_TRUE(runtime_.boot(scene));
    runtime_.frame();
    ASSERT_EQ(world().sceneIndex(), scene);
  }
  // Loads `scene` as the game would and runs the frame that loads it.
  void go(int scene) {
    world().loadScene(scene);
    runtime_.frame();
    ASSERT_EQ(world().sceneIndex(), scene);
  }
  void frames(int n) { runtime_.runFrames(n); }
  void seconds(double s) { runtime_.runSeconds(s); }

  AudioSource& source(const std::string& sound) {
    for (Sound& s : player().sounds)
      if (s.name == sound) return *s.source;
    ADD_FAILURE() << "no sound " << sound;
    return *player().sounds[0].source;
  }
  bool playing(const std::string& sound) { return source(sound).isPlaying(); }
  // The starts recorded since the last call.
  std::vector<PlayedSound> takePlayed() {
    std::vector<PlayedSound> out;
    out.swap(played);
    return out;
  }

  std::vector<PlayedSound> played;
  Runtime runtime_;
};

}  // namespace hw::test
