// Links out through SDL, which asks the desktop (or Android) to open them.
#include <SDL.h>

#include "engine/device/open_url.h"

namespace hw {

bool openUrlOnPlatform(const std::string& url, std::string& why) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  why = SDL_GetError();
  return false;
}

}  // namespace hw
