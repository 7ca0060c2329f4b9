// A run-time image a raw image shows: a name, and pixels when the image was made in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hw {

// Pixels made at run time (a native ad's icon): width × height, row by row from the top,
// each 0xRRGGBBAA. Never changed once handed out, so a renderer may cache by identity.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgba;
};

// Without pixels, `name` is a sprite name (assets/sprites/NAME.svg); with pixels, `name` is
// only the key a renderer caches the uploaded image under. Empty name: no texture.
struct Texture {
  std::string name;
  std::shared_ptr<const Pixels> pixels;

  bool empty() const { return name.empty(); }
  static Texture sprite(std::string spriteName) { return {std::move(spriteName), nullptr}; }
  static Texture generated(std::string key, Pixels p) {
    return {std::move(key), std::make_shared<const Pixels>(std::move(p))};
  }
  friend bool operator==(const Texture& a, const Texture& b) {
    return a.name == b.name && a.pixels == b.pixels;
  }
};

}  // namespace hw
