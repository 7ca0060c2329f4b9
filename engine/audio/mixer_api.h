// The SDL_mixer functions the mixer backend calls, found once: looked up in the library loaded
// at run time on desktop (mixer_library_desktop.cpp), linked in on the web, which has no
// dlopen (mixer_library_web.cpp).
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace hw {

// Kept as written: clang-format reflows this list differently at every run.
// clang-format off
#define HW_MIX_FUNCTIONS(X)                                                     \
  X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(QuickLoad_RAW) \
  X(LoadWAV_RW) X(FreeChunk) X(PlayChannelTimed) X(HaltChannel) X(Volume)      \
  X(Pause) X(Resume)
// clang-format on
struct MixApi {
#define HW_MIX_POINTER(fn) decltype(&Mix_##fn) fn;
  HW_MIX_FUNCTIONS(HW_MIX_POINTER)
#undef HW_MIX_POINTER
};

// The functions, found on first use (from any thread); null with `why` set when they cannot be.
const MixApi* mixApi(std::string& why);

}  // namespace hw
