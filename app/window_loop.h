// The window runtime: a resizable window (F11: fullscreen), the real clock in fixed steps,
// one draw per displayed frame, vsync (or pacing when the display gives none).
#pragma once

#include <cstdint>
#include <memory>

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

// The booted runtime in a window (video started), one displayed frame at a time, until the
// window closes, the game quits or the run's frame or time limit passes. The platform owns the
// loop (app/main_loop.h): a blocking one on desktop, the browser's main-loop callback on the web.
class WindowLoop {
 public:
  WindowLoop(Runtime& runtime, const RunOptions& options);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Opens the window and makes the first frame (the first scene must load); false when the
  // run cannot go on (finish() then closes it and gives 1).
  bool start();
  // One displayed frame: events, the fixed steps the real clock owes, one draw; false once the
  // run is over.
  bool step();
  // Whether the last frame drawn (by start() or step()) was shown; one held while its pictures
  // are made is not, and the game's clock waits for it.
  bool presented() const;
  // Waits out the displayed frame begun at `frameStart` (SDL's performance counter) where vsync
  // does not, and a tenth of a second a frame while paused: a blocking loop's pacing.
  void pace(std::uint64_t frameStart);
  // The game's clock: seconds of the fixed steps run so far (the world's unscaled time, what a
  // script's times and the input trace count), which falls behind real time in slow frames.
  double clock() const;
  // Writes the --screenshot and closes the window, or leaves it showing the last frame
  // (`keepWindow`: the web's canvas, which SDL would shrink to nothing); the run's exit code.
  int finish(bool keepWindow = false);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  bool started_ = false;
};

}  // namespace hw
