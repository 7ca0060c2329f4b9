// Font loading (deferred until the first text is drawn) and cached text textures.
#include "engine/render/text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/font_file.h"
#include "engine/render/texture_serial.h"

namespace hw {
namespace {

// The largest text texture: a side of the largest screen allowed, and a quarter of such a
// screen's pixels. A text that would lay out larger is drawn at a smaller size.
constexpr long kMaxTextSide = 8192;
constexpr long kMaxTextArea = 8192L * 2048;

// At least the size SDL2_ttf's layout of `text` will have: each line's width (wrapped at
// `wrap` when above 0: greedy wrapping fills every two lines past `wrap`, so a line of width
// w wraps to at most 2w/wrap + 1 lines) and the line skip.
std::pair<long, long> layoutBound(TTF_Font* f, std::string_view text, int wrap) {
  long width = 0, lines = 0;
  while (true) {
    auto end = text.find('\n');
    std::string line(text.substr(0, end));
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    width = std::max<long>(width, wrap > 0 ? std::min(w, wrap) : w);
    lines += wrap > 0 ? 2L * ((w + wrap - 1) / wrap) + 1 : 1;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {width, lines * TTF_FontLineSkip(f)};
}

bool fits(std::pair<long, long> size) {
  return size.first <= kMaxTextSide && size.second <= kMaxTextSide &&
         size.first * size.second <= kMaxTextArea;
}

}  // namespace

// Turns strings into SDL textures and hands the same one back while it keeps being asked for.
// get() looks a request up by text, size, weight, wrap width and alignment; on a miss it has
// font() supply a face at that size, then renders and stores the result. endFrame() advances the
// frame count that get() stamps on entries, and old entries are freed by it.
TextTextures::TextTextures(SDL_Renderer* renderer, Content content)
    : renderer_(renderer), content_(std::move(content)) {}

TextTextures::~TextTextures() {
  for (auto& [key, e] : cache_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  // Faces are closed before TTF_Quit(), which shuts down the library they belong to.
  if (bold_) TTF_CloseFont(bold_);
  if (regular_) TTF_CloseFont(regular_);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextTextures::font(bool bold, int pixels) {
  // A failed start or a missing regular face is remembered, so the search and its log line happen
  // once.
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
    // Set before opening, so a missing bold face is looked for only once.
    boldLoaded_ = true;
    bold_ = open(kBoldFontFile);
    boldSize_ = pixels;
  }
  TTF_Font* f = bold && bold_ ? bold_ : regular_;
  int& size = bold && bold_ ? boldSize_ : regularSize_;
  // The size is recorded only on success, so a failed change is tried again at the next call.
  if (size != pixels && TTF_SetFontSize(f, pixels) == 0) size = pixels;
  // Set on every call because regular_ may serve both weights and keeps the style of its last use.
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
  // A text too large for one texture is drawn smaller until it fits, or not at all. Widths
  // and heights grow with the size, a wrapped text's height with its square (more lines, each
  // taller); a step can undershoot, never go round for ever.
  for (int tries = 0; f && !fits(layoutBound(f, text, wrapPixels)); ++tries) {
    auto [w, h] = layoutBound(f, text, wrapPixels);
    const double sideW = static_cast<double>(kMaxTextSide) / w;
    const double sideH = static_cast<double>(kMaxTextSide) / h;
    const double area = static_cast<double>(kMaxTextArea) / (static_cast<double>(w) * h);
    const double shrink = wrapPixels > 0 ? std::sqrt(std::min(sideH, area))
                                         : std::min({sideW, sideH, std::sqrt(area)});
    const int smaller = std::min(pixels - 1, static_cast<int>(pixels * shrink * 0.98));
    if (tries == 12 || smaller < kMinPixels) {
      log::error("a text of " + std::to_string(text.size()) +
                 " bytes is too large to draw at any size; it is left out");
      f = nullptr;
      break;
    }
    pixels = smaller;
    f = font(bold, pixels);
  }
  if (!f) {
    Entry& none = cache_[key];
    none.lastUsed = frame_;
    return &none.tex;
  }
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
    // Checked every 30th frame: an entry last used in frame 10 survives frame 120 (130 is not
    // below it) and goes in frame 150.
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
