// Text rasterised with SDL2_ttf in white (tinted when drawn), cached per string and size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/device/content.h"
#include "engine/ui/text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace hw {

class TextTextures {
 public:
  static constexpr int kUnusedFrames = 120;
  static constexpr int kMinPixels = 4, kMaxPixels = 512;

  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t serial = 0;  // nextTextureSerial(): which texture this is
  };

  TextTextures(SDL_Renderer* renderer, Content content);
  ~TextTextures();
  TextTextures(const TextTextures&) = delete;
  TextTextures& operator=(const TextTextures&) = delete;

  // The text at an em size of `pixels`, lines wrapped at `wrapPixels` (0: only at line
  // breaks) and aligned among themselves. Null for an empty text or when there is no font
  // (logged once).
  const Texture* get(std::string_view text, int pixels, bool bold, int wrapPixels, TextAlign align);
  void endFrame();
  std::size_t textureCount() const { return cache_.size(); }
  std::size_t bytes() const;  // of the textures held, 4 a pixel

 private:
  struct Entry {
    Texture tex;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* font(bool bold, int pixels);

  SDL_Renderer* renderer_;
  Content content_;
  bool ttfStarted_ = false, fontMissing_ = false;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;  // null: the regular face with a synthetic bold style
  bool boldLoaded_ = false;
  int regularSize_ = 0, boldSize_ = 0;
  std::unordered_map<std::string, Entry> cache_;
  std::uint64_t frame_ = 0;
};

}  // namespace hw
