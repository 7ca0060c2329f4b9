// Rasterising SVG sprites with SDL2_image and keeping the results per drawn size.
#include "engine/render/svg_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/builtin_art.h"

namespace hw {

SvgTextures::SvgTextures(SDL_Renderer* renderer, Content content)
    : renderer_(renderer), content_(std::move(content)) {
  addBuiltin(std::string(art::kMissing), art::missingSpriteSvg());
  addBuiltin(std::string(art::kWhite), art::whiteSvg());
  addBuiltin(std::string(art::kCircle), art::circleSvg());
  addBuiltin(std::string(art::kStar), art::starSvg());
}

SvgTextures::~SvgTextures() {
  for (auto& [name, s] : sprites_)
    for (auto& [key, e] : s.sizes) release(e);
}

void SvgTextures::release(Entry& e) {
  if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  e.tex.texture = nullptr;
}

void SvgTextures::addBuiltin(std::string name, std::string svg) {
  Sprite& s = sprites_[std::move(name)];
  for (auto& [key, e] : s.sizes) release(e);
  s = Sprite{};
  s.svg = std::move(svg);
}

SvgTextures::Sprite& SvgTextures::sprite(std::string_view name) {
  auto it = sprites_.find(std::string(name));
  if (it != sprites_.end()) return it->second;
  Sprite& s = sprites_[std::string(name)];
  std::string path = "assets/sprites/" + std::string(name) + ".svg";
  if (auto data = content_.read(path)) {
    s.svg = std::move(*data);
  } else {
    log::error("missing sprite '" + std::string(name) + "' (" + content_.fullPath(path) + ")");
    s.svg = art::missingSpriteSvg();
  }
  return s;
}

float SvgTextures::aspect(std::string_view name) {
  Sprite& s = sprite(name);
  if (s.aspect <= 0) {
    // A small look tells the shape; SDL_image gives no other way to ask.
    SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (surface && surface->h > 0) s.aspect = static_cast<float>(surface->w) / surface->h;
    if (surface) SDL_FreeSurface(surface);
  }
  return s.aspect;
}

const SvgTextures::Texture* SvgTextures::get(std::string_view name, float w, float h) {
  if (!(w >= 1 && h >= 1)) return nullptr;
  Sprite& s = sprite(name);
  SizeKey key{std::min(static_cast<int>(std::lround(w)), kMaxSide),
              std::min(static_cast<int>(std::lround(h)), kMaxSide)};
  if (auto it = s.sizes.find(key); it != s.sizes.end()) {
    it->second.lastUsed = frame_;
    return &it->second.tex;
  }
  if (s.sizes.empty()) return &rasterise(s, name, key, w, h)->tex;

  Wanted& want = s.wanted[key];
  if (want.lastFrame + 1 == frame_)
    ++want.streak;
  else if (want.lastFrame != frame_ || want.streak == 0)
    want.streak = 1;
  want.lastFrame = frame_;

  // The cached texture that needs the least scaling, shrinking preferred over blowing up.
  Entry* best = nullptr;
  float bestCover = 0, bestCost = 0;
  for (auto& [k, e] : s.sizes) {
    float cover = std::min(e.tex.w / w, e.tex.h / h);
    float cost = cover >= 1 ? cover - 1 : (1 - cover) * 4;
    if (!best || cost < bestCost) {
      best = &e;
      bestCover = cover;
      bestCost = cost;
    }
  }
  if (bestCover * kMaxUpscale < 1 || bestCover > kMaxDownscale) {
    // A large change in size: make a texture with room to grow into.
    SizeKey roomy{std::min(static_cast<int>(std::ceil(w * kHeadroom)), kMaxSide),
                  std::min(static_cast<int>(std::ceil(h * kHeadroom)), kMaxSide)};
    if (auto it = s.sizes.find(roomy); it != s.sizes.end()) {
      it->second.lastUsed = frame_;
      return &it->second.tex;
    }
    return &rasterise(s, name, roomy, w * kHeadroom, h * kHeadroom)->tex;
  }
  if (want.streak >= kSteadyFrames) return &rasterise(s, name, key, w, h)->tex;
  best->lastUsed = frame_;
  return &best->tex;
}

SvgTextures::Entry* SvgTextures::rasterise(Sprite& s, std::string_view name, SizeKey key, float w,
                                           float h) {
  // Ask for a size whose fit (SDL_image keeps the aspect) covers w × h in both directions.
  float wantW = w, wantH = h;
  if (s.aspect > 0) {
    wantW = std::max(w, h * s.aspect);
    wantH = std::max(h, w / s.aspect);
  }
  float shrink = std::min(1.f, kMaxSide / std::max(wantW, wantH));
  int reqW = std::max(1, static_cast<int>(std::ceil(wantW * shrink)));
  int reqH = std::max(1, static_cast<int>(std::ceil(wantH * shrink)));

  SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, reqW, reqH) : nullptr;
  if (rw) SDL_RWclose(rw);
  ++rasterCount_;
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    if (surface) SDL_FreeSurface(surface);
    log::error("cannot rasterise sprite '" + std::string(name) + "': " + SDL_GetError());
    s.svg = art::missingSpriteSvg();
    s.aspect = 1;
    rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
    surface = IMG_LoadSizedSVG_RW(rw, reqW, reqH);
    SDL_RWclose(rw);
    if (!surface) return &s.sizes[key];
  }
  bool firstLook = s.aspect <= 0;
  s.aspect = static_cast<float>(surface->w) / surface->h;
  if (firstLook && (surface->w + 1 < w || surface->h + 1 < h)) {
    // The sprite's shape is known now: make the covering size instead.
    SDL_FreeSurface(surface);
    return rasterise(s, name, key, w, h);
  }
  Entry& e = s.sizes[key];
  release(e);
  e.tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  e.tex.w = surface->w;
  e.tex.h = surface->h;
  e.lastUsed = frame_;
  SDL_FreeSurface(surface);
  if (e.tex.texture) {
    SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex.texture, SDL_ScaleModeLinear);
  } else {
    log::error("cannot make a texture for sprite '" + std::string(name) + "': " + SDL_GetError());
  }
  s.wanted.erase(key);
  return &e;
}

void SvgTextures::endFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto& [name, s] : sprites_) {
    for (auto it = s.sizes.begin(); it != s.sizes.end();) {
      if (it->second.lastUsed + kUnusedFrames < frame_) {
        release(it->second);
        it = s.sizes.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(s.wanted, [&](const auto& kv) { return kv.second.lastFrame + 2 < frame_; });
  }
}

std::size_t SvgTextures::textureCount() const {
  std::size_t n = 0;
  for (auto& [name, s] : sprites_) n += s.sizes.size();
  return n;
}

}  // namespace hw
