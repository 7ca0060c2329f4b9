// The main camera's view on a screen of pixels: engine/input's View, the one mapping between
// world points and pixels (input uses it for presses), at the size drawn.
#pragma once

#include "engine/input/camera.h"

namespace hw {

struct ScreenView {
  View view;
  ScreenSize screen;

  Vec2 toScreen(Vec2 world) const { return view.worldToScreen({world.x, world.y, 0}, screen); }
  float pixelsPerUnit() const { return view.pixelsPerUnit(screen); }
};

}  // namespace hw
