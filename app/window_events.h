// What SDL window events mean to the game: input for the input system (the mouse as the
// finger, touches, escape and the Android back key) and the app's pausing and resuming.
#pragma once

#include <optional>

union SDL_Event;

namespace hw {

class InputSystem;
struct ScreenSize;

// Feeds the event if it is input; returns whether it was. `screen` is the drawn size in
// pixels (window coordinates are pixels here: the window is not high-DPI).
bool feedInput(InputSystem& input, const SDL_Event& event, const ScreenSize& screen);

// True when the event pauses the game (window focus lost, the app going to the background),
// false when it resumes it (focus back, the app in the foreground again), else none.
std::optional<bool> pauseChange(const SDL_Event& event);

}  // namespace hw
