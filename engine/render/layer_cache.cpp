// The static layer's bookkeeping: how far a frame repeats the last, whether that is worth a
// texture, and drawing it into one.
#include "engine/render/layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace hw {
namespace {

bool sameSize(PixelSize a, PixelSize b) {
  return a.w == b.w && a.h == b.h;
}

bool sameMesh(const Mesh& a, const Mesh& b) {
  if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i)
    if (a.vertices[i].pos != b.vertices[i].pos || a.vertices[i].uv != b.vertices[i].uv)
      return false;
  return true;
}

// How many of the first draws of `a` and `b` are the same.
std::size_t commonStart(std::span<const LayerDraw> a, std::span<const LayerDraw> b) {
  std::size_t n = 0, most = std::min(a.size(), b.size());
  while (n < most && a[n].sameAs(b[n])) ++n;
  return n;
}

void clearTo(SDL_Renderer* r, Color c) {
  auto channel = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  SDL_SetRenderDrawColor(r, channel(c.r), channel(c.g), channel(c.b), 255);
  SDL_RenderClear(r);
}

}  // namespace

bool LayerDraw::sameAs(const LayerDraw& o) const {
  return serial == o.serial && tw == o.tw && th == o.th && snap == o.snap && tint == o.tint &&
         clip == o.clip && sameMesh(mesh, o.mesh);
}

LayerCache::LayerCache(SDL_Renderer* renderer, std::uint32_t format)
    : renderer_(renderer), format_(format) {}

LayerCache::~LayerCache() {
  dropTexture();
}

void LayerCache::invalidate() {
  layer_.clear();
  last_.clear();
  ages_.clear();
}

std::size_t LayerCache::bytes() const {
  return texture_ ? static_cast<std::size_t>(size_.w) * size_.h * SDL_BYTESPERPIXEL(format_) : 0;
}

float LayerCache::cost(std::span<const LayerDraw> draws, PixelSize screen) {
  // In software a blended pixel costs several copied ones; a plain opaque fill is cheaper
  // than a copy.
  constexpr float kBlend = 4, kCopy = 1, kFill = 0.5f;
  float total = 0;
  for (const LayerDraw& d : draws) {
    if (d.mesh.vertices.empty()) continue;
    float x0 = d.mesh.vertices[0].pos.x, x1 = x0, y0 = d.mesh.vertices[0].pos.y, y1 = y0;
    for (const Vertex& v : d.mesh.vertices) {
      x0 = std::min(x0, v.pos.x);
      x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y);
      y1 = std::max(y1, v.pos.y);
    }
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(screen.w), cy1 = static_cast<float>(screen.h);
    if (d.clip) {
      cx0 = std::max(cx0, static_cast<float>(d.clip->x));
      cy0 = std::max(cy0, static_cast<float>(d.clip->y));
      cx1 = std::min(cx1, static_cast<float>(d.clip->x + d.clip->w));
      cy1 = std::min(cy1, static_cast<float>(d.clip->y + d.clip->h));
    }
    float w = std::min(x1, cx1) - std::max(x0, cx0), h = std::min(y1, cy1) - std::max(y0, cy0);
    if (w <= 0 || h <= 0) continue;
    bool full = d.tint.a >= 1 && d.mesh.vertices.size() == 4;
    float weight = !full ? kBlend : !d.texture ? kFill : d.opaque ? kCopy : kBlend;
    total += w * h * weight;
  }
  float screenArea = static_cast<float>(screen.w) * static_cast<float>(screen.h);
  return screenArea > 0 ? total / screenArea : 0;
}

bool LayerCache::makeTexture(PixelSize screen) {
  if (texture_ && sameSize(size_, screen)) return true;
  dropTexture();
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, screen.w, screen.h);
  if (!texture_) {
    log::error(std::string("cannot make the static layer's texture: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  size_ = screen;
  return true;
}

void LayerCache::dropTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  layer_.clear();
}

std::size_t LayerCache::begin(std::span<const LayerDraw> draws, Color clear, PixelSize screen,
                              const std::function<void(std::size_t)>& draw) {
  const bool valid = texture_ && !layer_.empty() && sameSize(size_, screen) && clear == clear_ &&
                     commonStart(draws, layer_) == layer_.size();
  const std::size_t repeated =
      sameSize(lastSize_, screen) && clear == lastClear_ ? commonStart(draws, last_) : 0;
  lastSize_ = screen;
  lastClear_ = clear;
  // A draw has settled when it and every draw under it have been the same long enough.
  ages_.resize(draws.size());
  std::size_t settled = 0;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    ages_[i] = i < repeated ? std::min(ages_[i] + 1, kSettleFrames) : 0;
    if (ages_[i] >= kSettleFrames && settled == i) settled = i + 1;
  }

  std::size_t from = 0;  // what the texture holds already
  if (valid) {
    from = layer_.size();
  } else {
    layer_.clear();
    if (settled == 0 || cost(draws.first(settled), screen) < kWorthCopies || !makeTexture(screen)) {
      dropTexture();
      clearTo(renderer_, clear);
      stats_ = {0, 0, draws.size()};
      return 0;
    }
  }
  const std::size_t to = std::max(from, settled);
  if (to > from) {
    SDL_SetRenderTarget(renderer_, texture_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (from == 0) clearTo(renderer_, clear);
    for (std::size_t i = from; i < to; ++i) draw(i);
    SDL_SetRenderTarget(renderer_, nullptr);
    layer_.insert(layer_.end(), draws.begin() + static_cast<std::ptrdiff_t>(from),
                  draws.begin() + static_cast<std::ptrdiff_t>(to));
    clear_ = clear;
  }
  stats_ = {from, to - from, draws.size() - to};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  return to;
}

}  // namespace hw
