// How reference units map to screen pixels: the screen shows 1080 units of height around a
// centre point, so wider screens show more at the sides and narrower ones less.
#pragma once

#include "engine/core/math.h"

namespace hw {

struct ScreenView {
  static constexpr float kReferenceHeight = 1080;
  static constexpr float kReferenceWidth = 1920;

  int widthPx = 1280, heightPx = 720;
  Vec2 centre{0, 0};                   // the world point at the middle of the screen
  float unitsHigh = kReferenceHeight;  // world units from the bottom edge to the top edge

  float pixelsPerUnit() const { return heightPx > 0 ? heightPx / unitsHigh : 0; }
  // World units across the screen (1920 at 16:9, 2340 at 19.5:9, 1440 at 4:3).
  float unitsWide() const { return heightPx > 0 ? unitsHigh * widthPx / heightPx : 0; }
  // World point (y up) → pixel position (origin top-left, y down) and back.
  Vec2 toScreen(Vec2 world) const;
  Vec2 toWorld(Vec2 screen) const;
};

}  // namespace hw
