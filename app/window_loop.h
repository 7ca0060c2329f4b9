// The window runtime: a resizable window (F11: fullscreen), the real clock in fixed steps,
// one draw per displayed frame, vsync (or pacing when the display gives none).
#pragma once

#include "app/options.h"

namespace hw {

class Runtime;

// SDL's video (and events) for a windowed run, started before the runtime so that the audio
// device can open on its own thread meanwhile (SDL starts subsystems on one thread at a
// time) and stopped after the runtime is gone.
class Video {
 public:
  // With the software renderer, X11 is told to present its frames without Mesa.
  explicit Video(RendererChoice renderer);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;
  // False (logged) when video could not start.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Runs the booted runtime in a window (video started) until the window closes, the game quits or
// the run's frame or time limit passes; returns the exit code.
int runWindowed(Runtime& runtime, const RunOptions& options);

}  // namespace hw
