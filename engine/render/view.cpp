// Reference-unit ↔ pixel mapping.
#include "engine/render/view.h"

namespace hw {

// Maps world points to pixels around the screen's middle and back, negating y because pixel rows
// count downwards; at zero scale toWorld() returns the centre.
Vec2 ScreenView::toScreen(Vec2 world) const {
  float ppu = pixelsPerUnit();
  return {widthPx * 0.5f + (world.x - centre.x) * ppu,
          heightPx * 0.5f - (world.y - centre.y) * ppu};
}

Vec2 ScreenView::toWorld(Vec2 screen) const {
  float ppu = pixelsPerUnit();
  if (ppu == 0) return centre;
  return {centre.x + (screen.x - widthPx * 0.5f) / ppu,
          centre.y - (screen.y - heightPx * 0.5f) / ppu};
}

}  // namespace hw
