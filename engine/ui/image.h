// A UI image: a sprite drawn in the graphic's rectangle, whole or partly filled.
#pragma once

#include <algorithm>

#include "engine/scene/asset_refs.h"
#include "engine/ui/graphic.h"

namespace hw {

class Registry;

enum class ImageType { Simple, Filled };
// Horizontal and Vertical reveal from one edge; Radial360 sweeps around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  ImageType type = ImageType::Simple;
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
  float fillAmount() const { return std::clamp(fillAmount_, 0.f, 1.f); }
  void setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

 private:
  SpriteRef sprite_;
  float fillAmount_ = 1;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
