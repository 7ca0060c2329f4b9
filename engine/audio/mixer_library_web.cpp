// The web links SDL2_mixer into the program (there is no dlopen), with every codec left out.
#include "engine/audio/mixer_api.h"

namespace hw {

const MixApi* mixApi(std::string&) {
#define HW_MIX_LINKED(fn) &Mix_##fn,
  static const MixApi api{HW_MIX_FUNCTIONS(HW_MIX_LINKED)};
#undef HW_MIX_LINKED
  return &api;
}

}  // namespace hw
