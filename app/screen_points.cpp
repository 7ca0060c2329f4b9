// One mapping from what a step names to the pixel the input system is fed.
#include "app/screen_points.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/services/ad_layout.h"
#include "engine/services/simulated_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace hw {
namespace {

// Turns reference points, world objects, buttons and the ad's close box into pixels, and pixels
// back into reference points. One scale, height / 1080, serves both axes, so a wider screen shows
// more units across and stretches nothing. Objects and buttons go through the main camera, the
// close box through referenceToPixel. The height counts as at least 1, which keeps
// pixelToReference from dividing by zero.
float pixelsPerUnit(ScreenSize screen) {
  return static_cast<float>(std::max(screen.height, 1)) / 1080.f;
}

}  // namespace

ScreenSize screenOf(const World& world) {
  auto* input = world.system<InputSystem>();
  return input ? input->screenSize() : ScreenSize{};
}

// On a 1920 × 1080 screen (100, 200) becomes pixel (1060, 340); y is subtracted because pixels
// count downwards.
Vec2 referenceToPixel(const World& world, Vec2 reference) {
  ScreenSize screen = screenOf(world);
  float ppu = pixelsPerUnit(screen);
  return {screen.width / 2.f + reference.x * ppu, screen.height / 2.f - reference.y * ppu};
}

Vec2 pixelToReference(const World& world, Vec2 pixel) {
  ScreenSize screen = screenOf(world);
  float ppu = pixelsPerUnit(screen);
  return {(pixel.x - screen.width / 2.f) / ppu, (screen.height / 2.f - pixel.y) / ppu};
}

Vec2 objectPixel(const World& world, const Object& object) {
  Vec2 p = object.position().xy();
  return mainView(world).worldToScreen({p.x, p.y, 0}, screenOf(world));
}

Vec2 buttonPixel(const World& world, const Button& button) {
  Graphic* g = button.shownBy();
  if (!g) return objectPixel(world, button.object());
  Vec2 sum{0, 0};
  // The mean of the corners is the middle, hence the quarter below.
  for (Vec2 c : g->worldCorners()) sum = sum + c;
  Vec2 centre = sum * 0.25f;
  return mainView(world).worldToScreen({centre.x, centre.y, 0}, screenOf(world));
}

std::optional<Vec2> adClosePixel(const World& world) {
  const ads::SimulatedAdsNetwork* network = ads::simulatedAds(world);
  if (!network || !network->fullScreenShowing()) return std::nullopt;
  ScreenSize screen = screenOf(world);
  const Vec2 units{static_cast<float>(screen.width) / pixelsPerUnit(screen), 1080.f};
  return referenceToPixel(world, ads::fullScreenLayout(units).closeButton.centre());
}

}  // namespace hw
