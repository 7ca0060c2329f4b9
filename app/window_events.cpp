// Event translation. Mouse events SDL makes up from touches are dropped (the touch itself is
// fed), and only the left button is a finger: nothing in the game may need a mouse.
#include "app/window_events.h"

#include <SDL.h>

#include "engine/core/object.h"  // input_system.h needs Object complete
#include "engine/input/input_system.h"

namespace hw {

// Sorts SDL events into pointer, touch and back-key calls on the input system, and into pause or
// resume answers. While unpaused, the window loop tries feedInput first, and true ends its
// handling of the event; false passes it on to pauseChange, then to the loop's own cases. Neither
// function keeps state between events.
bool feedInput(InputSystem& input, const SDL_Event& e, const ScreenSize& screen,
               float pixelsPerPoint) {
  // SDL gives finger positions as fractions of the window, so 0.5 on a 1280-pixel width becomes
  // 640 and pixelsPerPoint plays no part.
  auto touchPixel = [&](const SDL_TouchFingerEvent& f) {
    return Vec2{f.x * static_cast<float>(screen.width), f.y * static_cast<float>(screen.height)};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      Vec2 p{static_cast<float>(e.button.x) * pixelsPerPoint,
             static_cast<float>(e.button.y) * pixelsPerPoint};
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.pointerDown(p);
      else
        input.pointerUp(p);
      return true;
    }
    case SDL_MOUSEMOTION:
      // The motion state is a mask of held buttons, so hovering without the left one feeds
      // nothing.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
      input.pointerMove({static_cast<float>(e.motion.x) * pixelsPerPoint,
                         static_cast<float>(e.motion.y) * pixelsPerPoint});
      return true;
    case SDL_FINGERDOWN:
      input.touchDown(e.tfinger.fingerId, touchPixel(e.tfinger));
      return true;
    case SDL_FINGERMOTION:
      input.touchMove(e.tfinger.fingerId, touchPixel(e.tfinger));
      return true;
    case SDL_FINGERUP:
      input.touchUp(e.tfinger.fingerId, touchPixel(e.tfinger));
      return true;
    case SDL_KEYDOWN:
      // A held key repeats its down event; dropping repeats gives one backKey per press.
      if (e.key.repeat) return false;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
          e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        input.backKey();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// An optional holding false means resume, so callers must test for a value before reading it.
std::optional<bool> pauseChange(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        return true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        return false;
      // Resizes end here, which lets the window loop's own size case run.
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace hw
