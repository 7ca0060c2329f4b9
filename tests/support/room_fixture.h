// A level booted headless, from the real scenes or from a fixture layered over them, with a
// finger that drags items the way the input system delivers a real one, and the readings the
// level tests share.
#pragma once

#include <functional>
#include <string>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "game/audio/audio_manager.h"
#include "game/shell/shell_statics.h"
#include "support/real_scene.h"

namespace hw::test {

class RoomFixture {
 public:
  // `fixture`: a folder under tests/fixtures over the real content; null: the real scenes.
  RoomFixture(const char* fixture, int scene) : runtime_(testConfig(fixture)) {
    resetShellStatics();
    booted_ = runtime_.boot(scene);
    runtime_.frame();
    booted_ = booted_ && world().sceneIndex() == scene;
  }

  // Whether the scene loaded and is current after its first frame.
  bool booted() const { return booted_; }
  Runtime& runtime() { return runtime_; }
  World& world() { return runtime_.world(); }
  // The object at `path`; a test that names a missing one fails on the null it gets.
  Object* find(const std::string& path) { return world().find(path); }

  // Down on the object, over to the world point, a frame there (the contact is found after
  // the move), up. `whileHeld` runs after the press took the object, before the move.
  void dragTo(const Object& what, Vec2 to, const std::function<void()>& whileHeld = {}) {
    InputSystem& input = *world().system<InputSystem>();
    input.pointerDown(pixel(what.position().xy()));
    runtime_.frame();
    if (whileHeld) whileHeld();
    input.pointerMove(pixel(to));
    runtime_.frame();
    runtime_.frame();
    input.pointerUp(pixel(to));
    runtime_.frame();
  }
  void dragOnto(const Object& what, const Object& onto) { dragTo(what, onto.position().xy()); }

  // Long enough for a placement's 0.3 s colour tween to end and run its step routine.
  void waitForColourTween() { runtime_.runSeconds(0.4); }

  // Whether the sound player's entry of that name is playing.
  static bool playing(const std::string& sound) {
    if (AudioManager* player = AudioManager::instance.get())
      for (Sound& s : player->sounds)
        if (s.name == sound) return s.source && s.source->isPlaying();
    return false;
  }
  // Stops every sound, so that a later `playing` shows what came after.
  static void silence() {
    if (AudioManager* player = AudioManager::instance.get())
      for (Sound& s : player->sounds)
        if (s.source) s.source->stop();
  }

  // The screen pixel showing a world point (for a finger held down across frames).
  Vec2 pixel(Vec2 p) {
    InputSystem& input = *world().system<InputSystem>();
    return mainView(world()).worldToScreen({p.x, p.y, 0}, input.screenSize());
  }

 private:
  Runtime runtime_;
  bool booted_ = false;
};

}  // namespace hw::test
