// Turned copies rotated once by SDL and then copied (turn_cache.h).
#include "engine/render/turn_cache.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace hw {

TurnCache::~TurnCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.turned);
}

std::size_t TurnCache::KeyHash::operator()(const Key& k) const {
  std::uint64_t bits[4] = {};
  std::memcpy(&bits[0], &k.angle, sizeof k.angle);
  std::memcpy(&bits[1], &k.w, sizeof k.w);
  std::memcpy(reinterpret_cast<char*>(&bits[1]) + 4, &k.h, sizeof k.h);
  bits[2] = (static_cast<std::uint64_t>(k.sx) << 48) ^ (static_cast<std::uint64_t>(k.sy) << 32) ^
            (static_cast<std::uint64_t>(k.sw) << 16) ^ static_cast<std::uint64_t>(k.sh);
  bits[3] = k.serial * 4 + static_cast<std::uint64_t>(k.flip);
  std::size_t h = 0;
  for (std::uint64_t b : bits) h = h * 1000003u ^ std::hash<std::uint64_t>()(b);
  return h;
}

TurnCache::Entry TurnCache::make(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                                 double angle, SDL_RendererFlip flip) {
  // SDL cuts the copy's corner and size down to whole pixels and turns the picture about the
  // centre of dst; the turned picture reaches about half its turned extent beyond that centre.
  // A margin of two pixels each way covers SDL's rounding of the turned rectangle.
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  const double turnedW = w * c + h * s, turnedH = w * s + h * c;
  Entry e;
  e.ox = static_cast<int>(std::ceil((turnedW - w) / 2)) + 2;
  e.oy = static_cast<int>(std::ceil((turnedH - h) / 2)) + 2;
  e.w = w + 2 * e.ox;
  e.h = h + 2 * e.oy;
  if (e.w <= 0 || e.h <= 0) return {};
  e.turned =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, e.w, e.h);
  if (!e.turned) return {};
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip;
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  Uint8 r, g, b, a;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetRenderTarget(renderer_, e.turned);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Copied without blending onto transparent black, SDL writes its rotated picture itself:
  // colour and alpha as they come out of the rotation (the tint is applied when it is drawn).
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  const SDL_FRect at{static_cast<float>(e.ox), static_cast<float>(e.oy), dst.w, dst.h};
  SDL_RenderCopyExF(renderer_, texture, src, &at, angle, nullptr, flip);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(e.turned, SDL_BLENDMODE_BLEND);
  return e;
}

bool TurnCache::draw(SDL_Texture* texture, std::uint64_t serial, const SDL_Rect* src,
                     const SDL_FRect& dst, double angle, SDL_RendererFlip flip) {
  Key key{serial, -1, -1, -1, -1, dst.w, dst.h, angle, static_cast<int>(flip)};
  if (src) key.sx = src->x, key.sy = src->y, key.sw = src->w, key.sh = src->h;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    seen_.insert(key);
    if (!seenLast_.contains(key)) return false;
    Entry e = make(texture, src, dst, angle, flip);
    if (!e.turned) return false;
    it = entries_.emplace(key, e).first;
  }
  Entry& e = it->second;
  e.lastUsed = frame_;
  Uint8 r, g, b, a;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureColorMod(e.turned, r, g, b);
  SDL_SetTextureAlphaMod(e.turned, a);
  const SDL_Rect to{static_cast<int>(dst.x) - e.ox, static_cast<int>(dst.y) - e.oy, e.w, e.h};
  SDL_RenderCopy(renderer_, e.turned, nullptr, &to);
  return true;
}

void TurnCache::endFrame() {
  ++frame_;
  seenLast_.swap(seen_);
  seen_.clear();
  std::erase_if(entries_, [&](auto& kv) {
    if (kv.second.lastUsed + kUnusedFrames >= frame_) return false;
    SDL_DestroyTexture(kv.second.turned);
    return true;
  });
}

std::size_t TurnCache::bytes() const {
  std::size_t n = 0;
  for (auto& [key, e] : entries_) n += static_cast<std::size_t>(e.w) * e.h * 4;
  return n;
}

}  // namespace hw
