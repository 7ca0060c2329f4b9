// The command line of the hearthwood executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/default_renderer.h"

namespace hw {

struct RunOptions {
  bool headless = false;
  int scene = 0;
  bool sceneGiven = false;  // --scene was on the command line
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::string script;
  std::string dataDir;
  std::string contentDir;
  std::vector<std::string> contentOverlays;
  bool offline = false;
  std::uint64_t seed = 1;
  bool seedGiven = false;  // --seed also fixes what otherwise differs per launch
  std::string screenshot;
  bool checkScenes = false;
  std::optional<std::int64_t> monkey;  // events of the built-in monkey (app/monkey.h)
  int screenWidth = 1280;
  int screenHeight = 720;
  RendererChoice renderer = kDefaultRenderer;
};

// Parses the command line. Returns an exit code when the run should end now
// (0 after --help, 2 after a bad command line, having printed the usage), else nothing.
std::optional<int> parseOptions(int argc, char** argv, RunOptions& out);

// The content folder built or installed with the program.
std::string defaultContentDir();

}  // namespace hw
