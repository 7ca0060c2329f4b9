// A UI image: a sprite drawn in the graphic's rectangle, whole or partly filled.
#pragma once

#include "engine/scene/asset_refs.h"
#include "engine/ui/graphic.h"

namespace hw {

class Registry;

enum class ImageType { Simple, Filled };
// Horizontal and Vertical reveal from one edge; Radial360 sweeps around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  // Authored as imageType: `type` names the component in scene files.
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  // Radial fills sweep clockwise unless this is off.
  bool fillClockwise = true;
  // Fit the sprite inside the rectangle keeping its width:height (renderer knows the sprite).
  bool preserveAspect = false;

  const SpriteRef& sprite() const { return sprite_; }
  void setSprite(SpriteRef s) { sprite_ = std::move(s); }
  // The share shown when Filled, always within 0..1 (an authored value outside is clamped).
  float fillAmount() const { return clamp01(fillAmount_); }
  void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

 private:
  // Not-a-number (a tween divided by a zero duration) counts as empty.
  static float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
  SpriteRef sprite_;
  float fillAmount_ = 1;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
