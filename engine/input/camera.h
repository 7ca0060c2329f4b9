// The orthographic camera and the one mapping between screen pixels and world points.
//
// A camera shows `viewHeight` world units of height around its object's position; the screen's
// height fits that, so wider screens show more at the sides. Screen pixels have their origin
// at the top-left and y down (as SDL gives them); world units have y up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace hw {

class World;

// A screen in pixels.
struct ScreenSize {
  int width = 1280;
  int height = 720;
  friend bool operator==(ScreenSize, ScreenSize) = default;
};

// What a camera sees: where it is and how much height it shows.
struct View {
  Vec3 eye{0, 0, -10};
  float height = 1080;

  // The world point under a screen pixel; z is the eye's z plus `depth`.
  Vec3 screenToWorld(Vec2 pixel, ScreenSize screen, float depth = 0) const;
  // The screen pixel showing a world point.
  Vec2 worldToScreen(Vec3 world, ScreenSize screen) const;
  // Screen pixels per world unit.
  float pixelsPerUnit(ScreenSize screen) const {
    return static_cast<float>(screen.height) / height;
  }
};

class Camera : public Component {
 public:
  float viewHeight = 1080;

  View view() const;
};

// The main camera: an active, enabled Camera on an object tagged "MainCamera", else the first
// active, enabled Camera in hierarchy order; null when there is none.
Camera* mainCamera(const World& world);
// The main camera's view, or the default one (at the origin, 1080 units high) without one.
View mainView(const World& world);

}  // namespace hw
