// Hands a URL to the platform: SDL_OpenURL on desktop and Android (which gives market:// links
// to the store app), a new browser tab with no hold on this page on the web.
#pragma once

#include <string>

namespace hw {

// False, with the reason in `why`, when the platform cannot open it.
bool openUrlOnPlatform(const std::string& url, std::string& why);

}  // namespace hw
