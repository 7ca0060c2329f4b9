// Links out in a new tab: 'noopener', so the page opened gets no handle on the game's page
// (SDL's own opens one without it).
#include <emscripten.h>

#include "engine/device/open_url.h"

// clang-format off
EM_JS(int, hw_open_tab, (const char* url), {
  try {
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace hw {

bool openUrlOnPlatform(const std::string& url, std::string& why) {
  if (hw_open_tab(url.c_str())) return true;
  why = "the browser refused to open a tab";
  return false;
}

}  // namespace hw
