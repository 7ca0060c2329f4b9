// Window events become input and pauses. Input: the left mouse button and touches are the finger
// (touches scaled from SDL's normalised coordinates), escape and the Android back key are the back
// key; right clicks, hovering and the mouse events SDL makes up from touches are not input.
// Losing focus, being hidden or going to the background pauses; coming back resumes. A high-DPI
// window's mouse points are scaled to pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "app/window_events.h"
#include "engine/input/input_system.h"

namespace hw {
namespace {

// A `which` of 0 stands for an ordinary mouse. Passing SDL_TOUCH_MOUSEID marks the press as one
// SDL made up from a touch, which is the only difference between that case and a real left press.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// `state` is a mask of the buttons held during the move, not a button number: a drag passes
// SDL_BUTTON_LMASK where a press passes SDL_BUTTON_LEFT, and 0 means hovering.
SDL_Event motion(int x, int y, Uint32 state, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  e.motion.which = which;
  return e;
}

// x and y are fractions of the window, from 0 to 1. The fixed finger id makes a lift belong to the
// same touch as the press before it.
SDL_Event finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the scancode is filled in; the keycode stays zero, so these events test recognition by
// scancode alone.
SDL_Event key(SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

class WindowEvents : public ::testing::Test {
 protected:
  WindowEvents() {
    EngineConfig config;
    config.contentDir = HW_SOURCE_DIR "/tests/fixtures/render";
    config.testDevice = true;
    runtime = std::make_unique<Runtime>(config);
    // Borrowed from the runtime's world, so it must not be used after `runtime` is gone.
    input = runtime->world().system<InputSystem>();
  }
  std::unique_ptr<Runtime> runtime;
  InputSystem* input = nullptr;
  // Touch expectations follow from this size: (0.5, 0.25) becomes 0.5 * 1280 = 640 and 0.25 * 720
  // = 180.
  const ScreenSize screen{1280, 720};
};

TEST_F(WindowEvents, WhatBecomesThePointerAndTheBackKey) {
  ASSERT_NE(input, nullptr);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    // `fed` is the expected result for the last event of the case; `held` and `back` are read
    // after the frame that follows.
    bool fed, held, back;
    Vec2 pointer;
    // Cases that leave this out get one pixel a point. With 3, a mouse at (300, 150) lands at
    // (900, 450), while a touch keeps its place.
    float pixelsPerPoint = 1;
  };
  const Case cases[] = {
      {"left button down",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200)},
       true,
       true,
       false,
       {100, 200}},
      {"drag with the left button",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
        motion(300, 250, SDL_BUTTON_LMASK)},
       true,
       true,
       false,
       {300, 250}},
      {"left button released",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)},
       true,
       false,
       false,
       {10, 20}},
      {"right button",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200)},
       false,
       false,
       false,
       {}},
      {"hovering", {motion(300, 250, 0)}, false, false, false, {}},
      {"a mouse press made up from a touch",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200, SDL_TOUCH_MOUSEID)},
       false,
       false,
       false,
       {}},
      {"a drag on a high-DPI window (three pixels a point)",
       {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
        motion(300, 150, SDL_BUTTON_LMASK)},
       true,
       true,
       false,
       {900, 450},
       3},
      {"a touch", {finger(SDL_FINGERDOWN, 0.5f, 0.25f)}, true, true, false, {640, 180}},
      {"a touch on a high-DPI window is already in pixels",
       {finger(SDL_FINGERDOWN, 0.5f, 0.25f)},
       true,
       true,
       false,
       {640, 180},
       3},
      {"a touch lifted",
       {finger(SDL_FINGERDOWN, 0.5f, 0.25f), finger(SDL_FINGERUP, 0.25f, 0.5f)},
       true,
       false,
       false,
       {320, 360}},
      {"escape", {key(SDL_SCANCODE_ESCAPE)}, true, false, true, {}},
      {"the Android back key", {key(SDL_SCANCODE_AC_BACK)}, true, false, true, {}},
      {"a held escape repeating", {key(SDL_SCANCODE_ESCAPE, true)}, false, false, false, {}},
      {"another key", {key(SDL_SCANCODE_SPACE)}, false, false, false, {}},
  };
  for (const Case& c : cases) {
    // Start each case released, the pointer at the origin.
    input->pointerUp({0, 0});
    // All cases share one runtime, so this frame takes in the release before the next events come.
    // It also ends a back key press left by the previous case, since no key-up is ever sent.
    runtime->frame();
    bool fed = false;
    // Each event overwrites `fed`, so in a press and drag only the drag's result is checked; the
    // press shows through `held`.
    for (const SDL_Event& e : c.events) fed = feedInput(*input, e, screen, c.pixelsPerPoint);
    runtime->frame();
    EXPECT_EQ(fed, c.fed) << c.what;
    EXPECT_EQ(input->pointerHeld(), c.held) << c.what;
    EXPECT_EQ(input->backKeyDown(), c.back) << c.what;
    // Back key and ignored cases give no meaningful pointer, so their `{}` is not compared.
    if (c.fed && !c.back) {
      EXPECT_FLOAT_EQ(input->pointerScreen().x, c.pointer.x) << c.what;
      EXPECT_FLOAT_EQ(input->pointerScreen().y, c.pointer.y) << c.what;
    }
  }
}

TEST(WindowPause, FocusAndTheAppLifecyclePauseAndResume) {
  // Window changes share one event type and differ in `window.event`, whereas the app lifecycle
  // events built by `plain` are told apart by the type itself.
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  };
  auto plain = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  struct Case {
    const char* what;
    SDL_Event event;
    // True pauses, false resumes, and nullopt means the event has no say, so the current state
    // stays.
    std::optional<bool> pause;
  };
  const Case cases[] = {
      {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"focus back", window(SDL_WINDOWEVENT_FOCUS_GAINED), false},
      {"going to the background", plain(SDL_APP_WILLENTERBACKGROUND), true},
      {"in the foreground again", plain(SDL_APP_DIDENTERFOREGROUND), false},
      {"hidden (a browser tab in the background)", window(SDL_WINDOWEVENT_HIDDEN), true},
      {"shown again", window(SDL_WINDOWEVENT_SHOWN), false},
      {"resized", window(SDL_WINDOWEVENT_SIZE_CHANGED), std::nullopt},
      {"a key", key(SDL_SCANCODE_ESCAPE), std::nullopt},
  };
  // Comparing optionals keeps nullopt apart from false: a resize that answered false would fail
  // here, as it would resume a paused game.
  for (const Case& c : cases) EXPECT_EQ(pauseChange(c.event), c.pause) << c.what;
}

}  // namespace
}  // namespace hw
