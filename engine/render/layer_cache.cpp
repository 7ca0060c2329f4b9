// The static layer's bookkeeping: which draws have settled, which of them may sit under the
// rest, whether that is worth a texture, and drawing it into one.
#include "engine/render/layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
bool overlap(const PixelRect& a, const PixelRect& b) {
  return !a.empty() && !b.empty() && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

bool overlapsAny(const PixelRect& r, const std::vector<PixelRect>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& o) { return overlap(r, o); });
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

PixelRect LayerDraw::reach(PixelSize screen) const {
  if (mesh.vertices.empty()) return {};
  // SDL rounds copies to whole pixels and turns them about a rounded centre: a few pixels
  // of margin cover every way it can land.
  constexpr float kMargin = 3;
  float x0 = mesh.vertices[0].pos.x, x1 = x0, y0 = mesh.vertices[0].pos.y, y1 = y0;
  for (const Vertex& v : mesh.vertices) {
    x0 = std::min(x0, v.pos.x);
    x1 = std::max(x1, v.pos.x);
    y0 = std::min(y0, v.pos.y);
    y1 = std::max(y1, v.pos.y);
  }
  auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e6f, 1e6f)); };
  int left = px(std::floor(x0 - kMargin)), top = px(std::floor(y0 - kMargin));
  int right = px(std::ceil(x1 + kMargin)), bottom = px(std::ceil(y1 + kMargin));
  PixelRect bound = clip.value_or(PixelRect{0, 0, screen.w, screen.h});
  left = std::max({left, bound.x, 0});
  top = std::max({top, bound.y, 0});
  right = std::min({right, bound.x + bound.w, screen.w});
  bottom = std::min({bottom, bound.y + bound.h, screen.h});
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

LayerCache::LayerCache(SDL_Renderer* renderer, std::uint32_t format, SDL_Texture* screen, bool gpu)
    : renderer_(renderer), format_(format), screen_(screen), gpu_(gpu) {}

LayerCache::~LayerCache() {
  dropTexture();
}

void LayerCache::invalidate() {
  layer_.clear();
  ages_.clear();
  forgotten_ = true;
}

std::size_t LayerCache::bytes() const {
  return texture_ ? static_cast<std::size_t>(size_.w) * size_.h * SDL_BYTESPERPIXEL(format_) : 0;
}

float LayerCache::pixelCost(const LayerDraw& d, const PixelRect& reach) const {
  // Measured with SDL 2.26's software renderer, per pixel against copying the layer (a copy
  // between textures of one format): a plain opaque fill about the same, an opaque copy
  // from a texture of another format about 4 times, a blended one (a translucent tint, a
  // texture with translucent texels, a turned or part-filled mesh) about 40 times.
  constexpr float kSame = 1, kConvert = 4, kBlend = 40;
  if (reach.empty()) return 0;
  bool full = d.tint.a >= 1 && d.mesh.vertices.size() == 4;
  float weight = !full                 ? kBlend
                 : !d.texture          ? kSame
                 : !d.opaque           ? kBlend
                 : d.format == format_ ? kSame
                                       : kConvert;
  return static_cast<float>(reach.w) * static_cast<float>(reach.h) * weight;
}

float LayerCache::cost(std::span<const LayerDraw> draws, std::span<const PixelRect> reach,
                       const std::vector<bool>& chosen, PixelSize screen) const {
  float total = 0;
  for (std::size_t i = 0; i < draws.size(); ++i)
    if (chosen[i]) total += pixelCost(draws[i], reach[i]);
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

void LayerCache::drawFrame(std::span<const LayerDraw> draws, std::span<const LayerDraw> last,
                           Color clear, PixelSize screen,
                           const std::function<void(std::size_t)>& draw,
                           const std::function<void()>& flush) {
  const std::size_t n = draws.size();
  if (std::exchange(forgotten_, false)) last = {};
  const bool sameScreen = sameSize(lastSize_, screen) && clear == lastClear_;
  lastSize_ = screen;
  lastClear_ = clear;
  ages_.resize(n);
  std::vector<PixelRect> reach(n);
  for (std::size_t i = 0; i < n; ++i) {
    bool same = sameScreen && i < last.size() && draws[i].sameAs(last[i]);
    ages_[i] = same ? std::min(ages_[i] + 1, kSettleFrames) : 0;
    reach[i] = draws[i].reach(screen);
  }

  // The layer still holds this frame's draws if they are all here in order and nothing
  // drawn over it comes before one of them and touches it.
  std::vector<bool> in(n, false);
  bool valid = texture_ && !layer_.empty() && sameSize(size_, screen) && clear == clear_;
  if (valid) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (j < layer_.size() && draws[i].sameAs(layer_[j])) in[i] = true, ++j;
    valid = j == layer_.size();
  }
  // Later layer draws' reach, for each draw from the end.
  auto touchesLaterLayer = [&](std::size_t i) {
    for (std::size_t k = i + 1; k < n; ++k)
      if (in[k] && overlap(reach[i], reach[k])) return true;
    return false;
  };
  for (std::size_t i = 0; valid && i < n; ++i)
    if (!in[i] && touchesLaterLayer(i)) valid = false;
  if (!valid) in.assign(n, false);

  // Settled draws join it where they may: nothing left out before them touches them, and
  // (drawn into the layer after its later draws) they touch none of those.
  std::vector<bool> add(n, false);
  std::vector<PixelRect> outside;
  for (std::size_t i = 0; i < n; ++i) {
    if (in[i]) continue;
    const float screenArea = static_cast<float>(screen.w) * static_cast<float>(screen.h);
    const int settle = pixelCost(draws[i], reach[i]) >= kCostlyCopies * screenArea
                           ? kQuickSettleFrames
                           : kSettleFrames;
    if (ages_[i] >= settle && !overlapsAny(reach[i], outside) && !touchesLaterLayer(i)) {
      add[i] = true;
    } else if (!reach[i].empty()) {
      outside.push_back(reach[i]);
    }
  }
  auto added = static_cast<std::size_t>(std::count(add.begin(), add.end(), true));
  if (gpu_ && valid && added > 0) {
    // Left out, they are drawn over the layer, which nothing of theirs comes before.
    double area = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (add[i]) area += static_cast<double>(reach[i].w) * reach[i].h;
    if (area < kGpuExtendScreens * static_cast<double>(screen.w) * screen.h) {
      add.assign(n, false);
      added = 0;
    }
  }
  if (!valid &&
      (added == 0 || cost(draws, reach, add, screen) < kWorthCopies || !makeTexture(screen))) {
    dropTexture();
    clearTo(renderer_, clear);
    for (std::size_t i = 0; i < n; ++i) draw(i);
    stats_ = {0, 0, n};
    return;
  }
  if (added > 0) {
    SDL_SetRenderTarget(renderer_, texture_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!valid) clearTo(renderer_, clear);
    for (std::size_t i = 0; i < n; ++i)
      if (add[i]) draw(i);
    if (flush) flush();
    SDL_SetRenderTarget(renderer_, screen_);
    clear_ = clear;
    layer_.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (in[i] || add[i]) layer_.push_back(draws[i]);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (!in[i] && !add[i]) draw(i), ++drawn;
  stats_ = {n - drawn - added, added, drawn};
}

}  // namespace hw
