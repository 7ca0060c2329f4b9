// Camera views and the main-camera lookup.
#include "engine/input/camera.h"

#include "engine/core/world.h"

namespace hw {

// Both conversions use one scale taken from the screen height alone, so width only moves the
// centre.
Vec3 View::screenToWorld(Vec2 pixel, ScreenSize screen, float depth) const {
  float unitsPerPixel = height / static_cast<float>(screen.height);
  // At 1080 units on 1280x720 a pixel is 1.5 units, so pixel (0, 0) lies 960 left of and 540 above
  // the eye.
  return {eye.x + (pixel.x - screen.width / 2.f) * unitsPerPixel,
          eye.y - (pixel.y - screen.height / 2.f) * unitsPerPixel, eye.z + depth};
}

Vec2 View::worldToScreen(Vec3 world, ScreenSize screen) const {
  float ppu = pixelsPerUnit(screen);
  return {screen.width / 2.f + (world.x - eye.x) * ppu,
          screen.height / 2.f - (world.y - eye.y) * ppu};
}

View Camera::view() const {
  return {object().position(), viewHeight};
}

Camera* mainCamera(const World& world) {
  if (Object* tagged = world.findWithTag("MainCamera")) {
    auto* camera = tagged->getComponent<Camera>();
    // A tagged object whose camera is missing or disabled falls through to the general search.
    if (camera && camera->isActiveAndEnabled()) return camera;
  }
  return world.findActiveComponent<Camera>();
}

View mainView(const World& world) {
  Camera* camera = mainCamera(world);
  // The default view spares callers such as pointerWorld a null check.
  return camera ? camera->view() : View{};
}

}  // namespace hw
