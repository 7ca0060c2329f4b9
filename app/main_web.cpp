// hearthwood in the browser: the page builds the command line from its address and calls main
// once its storage is read (web/shell.js); every log line goes to the page, and the exit code
// too, when the run ends here or later in the browser's loop.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "app/main_loop.h"
#include "app/options.h"
#include "app/runtime.h"
#include "engine/core/log.h"

// clang-format off
EM_JS(void, hw_page_log, (int error, const char* text, int length), {
  if (Module.hwLog) Module.hwLog(error !== 0, UTF8ToString(text, length));
});
// clang-format on

int main(int argc, char** argv) {
  // Backgrounds are not kept in the data folder: it is the page's storage, which holds the
  // store, and the packaged content is at hand anyway. The page may say otherwise first.
  setenv("HW_RASTER_CACHE", "off", 0);
  // The page shows each line as the game wrote it, errors as errors; standard error would
  // show them twice.
  hw::log::setEcho(false);
  hw::log::addSink([](hw::log::Level level, std::string_view message) {
    hw_page_log(level == hw::log::Level::Error ? 1 : 0, message.data(),
                static_cast<int>(message.size()));
  });
  static hw::RunOptions options;  // the run goes on after main returns
  int code = 0;
  if (auto early = hw::parseOptions(argc, argv, options))
    code = *early;
  else
    code = hw::runGame(options);
  if (!hw::loopOutlivesMain()) hw::reportExit(code);
  return code;
}
