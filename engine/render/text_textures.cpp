// Font loading (deferred until the first text is drawn) and cached text textures.
#include "engine/render/text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/font_file.h"
#include "engine/render/texture_serial.h"

namespace hw {

TextTextures::TextTextures(SDL_Renderer* renderer, Content content)
    : renderer_(renderer), content_(std::move(content)) {}

TextTextures::~TextTextures() {
  for (auto& [key, e] : cache_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  if (bold_) TTF_CloseFont(bold_);
  if (regular_) TTF_CloseFont(regular_);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextTextures::font(bool bold, int pixels) {
  if (fontMissing_) return nullptr;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      log::error(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
      fontMissing_ = true;
      return nullptr;
    }
    ttfStarted_ = true;
  }
  auto open = [&](std::string_view file) -> TTF_Font* {
    auto path = findFontFile(content_, file);
    if (!path) return nullptr;
    TTF_Font* f = TTF_OpenFont(path->c_str(), pixels);
    if (!f) log::error("cannot open font " + *path + ": " + TTF_GetError());
    return f;
  };
  if (!regular_) {
    regular_ = open(kFontFile);
    if (!regular_) {
      log::error("no font for text: " + std::string(kFontFile) +
                 " is not in the content's assets/fonts, the system font folders or fontconfig "
                 "(install fonts-dejavu-core)");
      fontMissing_ = true;
      return nullptr;
    }
    regularSize_ = pixels;
  }
  if (bold && !boldLoaded_) {
    boldLoaded_ = true;
    bold_ = open(kBoldFontFile);
    boldSize_ = pixels;
  }
  TTF_Font* f = bold && bold_ ? bold_ : regular_;
  int& size = bold && bold_ ? boldSize_ : regularSize_;
  if (size != pixels && TTF_SetFontSize(f, pixels) == 0) size = pixels;
  TTF_SetFontStyle(f, bold && !bold_ ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return f;
}

const TextTextures::Texture* TextTextures::get(std::string_view text, int pixels, bool bold,
                                               int wrapPixels, TextAlign align) {
  if (text.empty()) return nullptr;
  pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
  wrapPixels = std::max(wrapPixels, 0);
  std::string key(text);
  key += '\0';
  key += std::to_string(pixels) + (bold ? "b" : "r") + std::to_string(wrapPixels) +
         std::to_string(static_cast<int>(align));
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.tex;
  }
  TTF_Font* f = font(bold, pixels);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  std::string owned(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
      f, owned.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapPixels));
  Entry& e = cache_[key];
  e.lastUsed = frame_;
  if (!surface) return &e.tex;  // text of only spaces and the like: nothing to draw
  e.tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  e.tex.w = surface->w;
  e.tex.h = surface->h;
  e.tex.serial = nextTextureSerial();
  SDL_FreeSurface(surface);
  if (e.tex.texture) {
    SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex.texture, SDL_ScaleModeLinear);
  }
  return &e.tex;
}

void TextTextures::endFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.lastUsed + kUnusedFrames < frame_) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t TextTextures::bytes() const {
  std::size_t n = 0;
  for (auto& [key, e] : cache_) n += static_cast<std::size_t>(e.tex.w) * e.tex.h * 4;
  return n;
}

}  // namespace hw
