// The window runtime: a resizable window (F11: fullscreen), the real clock in fixed steps,
// one draw per displayed frame, vsync (or pacing when the display gives none).
#pragma once

#include "app/options.h"

namespace hw {

class Runtime;

// Runs the booted runtime in a window until the window closes, the game quits or the run's
// frame or time limit passes; returns the exit code.
int runWindowed(Runtime& runtime, const RunOptions& options);

}  // namespace hw
