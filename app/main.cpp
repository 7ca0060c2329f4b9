// hearthwood: parses the command line and runs the game.
#include "app/options.h"
#include "app/runtime.h"

int main(int argc, char** argv) {
  hw::RunOptions options;
  if (auto code = hw::parseOptions(argc, argv, options)) return *code;
  return hw::runGame(options, /*endsProcess=*/true);
}
