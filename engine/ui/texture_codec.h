// Reading an authored raw-image texture: a sprite name, checked like any sprite.
#pragma once

#include "engine/scene/field_codec.h"
#include "engine/ui/texture.h"

namespace hw {

template <>
struct Codec<Texture> {
  static void read(const DataNode& n, Texture& v, LoadContext& c) {
    SpriteRef s;
    readSprite(n, s, c);
    v = Texture::sprite(s.name);
  }
};

}  // namespace hw
