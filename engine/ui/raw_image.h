// A UI raw image: shows a run-time texture (a native ad's icon) in the graphic's rectangle.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace hw {

class RawImage : public Graphic {
 public:
  const Texture& texture() const { return texture_; }
  void setTexture(Texture t) { texture_ = std::move(t); }

 private:
  Texture texture_;
  friend void registerUiComponents(Registry&);
};

}  // namespace hw
