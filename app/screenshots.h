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

}  // namespace hw
