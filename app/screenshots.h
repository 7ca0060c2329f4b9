// The --screenshot option: a PNG of the run's last frame, windowed or headless.
#pragma once

#include <string>

namespace hw {

class World;

// Makes a headless world draw its frames into memory (the headless screen size), so that its
// last frame can be written; false (logged) when it cannot.
bool startHeadlessPictures(World& world);
// Writes the last frame drawn; false (logged) when it cannot.
bool writeLastFrame(World& world, const std::string& path);
// The same for a script's screenshot step: `path` (relative, without "..", as the script's
// parse made sure) must also lie under the working folder once links in its folders are
// followed, since a script may come from anyone.
bool writeScriptScreenshot(World& world, const std::string& path);

}  // namespace hw
