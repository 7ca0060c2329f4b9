// SDL2_mixer is loaded when the device is first opened, not with the program: it pulls in a
// dozen codec and synthesiser libraries (fluidsynth, jack, sndfile...) that the game never
// uses and a headless run would load for nothing.
#include <SDL.h>
#include <SDL_loadso.h>

#include <mutex>
#include <type_traits>

#include "engine/audio/mixer_api.h"

namespace hw {

const MixApi* mixApi(std::string& why) {
  static std::once_flag once;
  static MixApi api{};
  static bool loaded = false;
  static std::string failure;
  std::call_once(once, [] {
    void* lib = nullptr;
    // The runtime name on Linux first, then the plain one other systems install.
    for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
      if ((lib = SDL_LoadObject(name))) break;
    if (!lib) {
      failure = std::string("cannot load SDL2_mixer: ") + SDL_GetError();
      return;
    }
    bool all = true;
    auto find = [&](auto& fn, const char* symbol) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, symbol));
      if (!fn) all = false;
    };
#define HW_MIX_FIND(fn) find(api.fn, "Mix_" #fn);
    HW_MIX_FUNCTIONS(HW_MIX_FIND)
#undef HW_MIX_FIND
    if (!all) failure = std::string("SDL2_mixer lacks a function: ") + SDL_GetError();
    loaded = all;
  });
  why = failure;
  return loaded ? &api : nullptr;
}

}  // namespace hw
