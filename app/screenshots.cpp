// The --screenshot option through the world's render system.
#include "app/screenshots.h"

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

}  // namespace hw
