// The --screenshot option through the world's render system.
#include "app/screenshots.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace hw {

// Both functions pass the work to the world's render system and return false when there is none;
// in a headless run startHeadlessPictures has to come before the frame that writeLastFrame saves.
bool startHeadlessPictures(World& world) {
  auto* render = world.system<RenderSystem>();
  if (!render) {
    log::error("cannot take screenshots: no render system");
    return false;
  }
  return render->drawOffscreen();
}

bool writeLastFrame(World& world, const std::string& path) {
  auto* render = world.system<RenderSystem>();
  if (!render) {
    log::error("cannot write screenshot " + path + ": no render system");
    return false;
  }
  return render->saveLastFrame(path);
}

bool writeScriptScreenshot(World& world, const std::string& path) {
  std::error_code ec;
  const auto here = std::filesystem::current_path(ec);
  // The folder only: a link at the file itself is refused by the write, not followed here.
  const auto folder = std::filesystem::weakly_canonical((here / path).parent_path(), ec);
  const auto [end, rest] = std::mismatch(here.begin(), here.end(), folder.begin(), folder.end());
  if (ec || end != here.end()) {
    log::error("cannot write screenshot " + path + ": its folder " + folder.string() +
               " is outside the working folder " + here.string());
    return false;
  }
  return writeLastFrame(world, path);
}

}  // namespace hw
