// What SDL window events mean to the game: input for the input system (the mouse as the
// finger, touches, escape and the Android back key) and the app's pausing and resuming.
#pragma once

#include <optional>

union SDL_Event;

namespace hw {

class InputSystem;
struct ScreenSize;

// Feeds the event if it is input; returns whether it was. `screen` is the drawn size in
// pixels; `pixelsPerPoint` turns the mouse's window coordinates into them (1 unless the window
// is high-DPI, as the web's canvas is on a phone).
bool feedInput(InputSystem& input, const SDL_Event& event, const ScreenSize& screen,
               float pixelsPerPoint = 1);

// True when the event pauses the game (window focus lost or hidden, as a browser's hidden tab
// is, the app going to the background), false when it resumes it (focus back, shown again,
// the app in the foreground again), else none.
std::optional<bool> pauseChange(const SDL_Event& event);

}  // namespace hw
