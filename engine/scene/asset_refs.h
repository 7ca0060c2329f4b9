// Authored references to assets by name: a sprite (assets/sprites/NAME.svg) or a sound.
#pragma once

#include <string>

namespace hw {

struct SpriteRef {
  std::string name;  // empty: no sprite
  bool empty() const { return name.empty(); }
  friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

struct ClipRef {
  std::string name;  // a sound name of the sound table; empty: no clip
  bool empty() const { return name.empty(); }
  friend bool operator==(const ClipRef&, const ClipRef&) = default;
};

}  // namespace hw
