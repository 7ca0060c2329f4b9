// Drawing with SDL_Renderer: textured quads (turned, mirrored, tinted, part-filled, clipped),
// text, reading the frame back and writing PNGs with SDL2_image.
#include "engine/render/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/png_file.h"
#include "engine/render/texture_serial.h"
#include "engine/render/turn_cache.h"

namespace hw {
namespace {

Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_Color toSdl(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// An opaque sprite at full alpha is copied, not blended: the same pixels, far cheaper in
// software (a full-screen background is most of a frame's drawing).
void tint(SDL_Texture* t, Color c, bool mayCopy = true) {
  SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
  SDL_SetTextureAlphaMod(t, channel(c.a));
  bool copy = mayCopy && channel(c.a) == 255 && SvgTextures::isOpaque(t);
  SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A mesh of one quad (corners counter-clockwise from the local bottom-left, as
// engine/ui/geometry.h makes them) that is a rectangle on screen with an axis-aligned part
// of the texture: what SDL_RenderCopyEx can draw, rotated and mirrored.
struct QuadCopy {
  SDL_FRect dst;
  double angle = 0;  // degrees clockwise, about the centre of dst
  bool flipH = false, flipV = false;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool isPlainCopy() const { return angle == 0 && !flipH && !flipV; }
};

// The texels of a quad copy's part of a tw × th texture, in whole texels as SDL copies them.
SDL_Rect sourceRect(const QuadCopy& q, int tw, int th) {
  SDL_Rect src{static_cast<int>(std::lround(q.u0 * tw)), static_cast<int>(std::lround(q.v0 * th)),
               0, 0};
  src.w = static_cast<int>(std::lround(q.u1 * tw)) - src.x;
  src.h = static_cast<int>(std::lround(q.v1 * th)) - src.y;
  return src;
}

// Where a plain copy lands. `snap`: on whole pixels (text stays sharp). A texture made for
// this size is copied 1:1: its size is the drawn one rounded up to cover the sprite's shape,
// and SDL cuts the drawn size down to whole pixels, so a pixel either way would make SDL scale
// it, softer and several times slower.
void placeCopy(QuadCopy& q, int tw, int th, bool whole, bool snap) {
  if (snap) {
    q.dst.x = std::round(q.dst.x);
    q.dst.y = std::round(q.dst.y);
  }
  if (whole && std::abs(q.dst.w - tw) <= 1 && std::abs(q.dst.h - th) <= 1) {
    q.dst.w = static_cast<float>(tw);
    q.dst.h = static_cast<float>(th);
  }
}

std::optional<QuadCopy> asQuadCopy(const Mesh& m) {
  if (m.vertices.size() != 4 || m.indices.size() != 6) return std::nullopt;
  const Vertex *p0 = &m.vertices[0], *p1 = &m.vertices[1], *p2 = &m.vertices[2],
               *p3 = &m.vertices[3];
  if (p0->uv.y != p1->uv.y || p3->uv.y != p2->uv.y || p0->uv.x != p3->uv.x || p1->uv.x != p2->uv.x)
    return std::nullopt;
  Vec2 e = p1->pos - p0->pos, f = p3->pos - p0->pos;
  float le = std::hypot(e.x, e.y), lf = std::hypot(f.x, f.y);
  Vec2 diagonal = (p0->pos + p2->pos) - (p1->pos + p3->pos);
  if (le < 1e-3f || lf < 1e-3f || std::abs(e.x * f.x + e.y * f.y) > 1e-3f * le * lf ||
      std::hypot(diagonal.x, diagonal.y) > 0.05f)
    return std::nullopt;
  // On screen (y down) local +x then +y turn counter-clockwise unless the quad is mirrored;
  // a mirrored quad is drawn from its bottom edge with the texture flipped vertically.
  bool mirrored = e.x * f.y - e.y * f.x > 0;
  const Vertex* tl = mirrored ? p0 : p3;
  const Vertex* tr = mirrored ? p1 : p2;
  const Vertex* bl = mirrored ? p3 : p0;
  QuadCopy q;
  Vec2 top = tr->pos - tl->pos;
  q.angle = std::atan2(top.y, top.x) * 180.0 / kPi;
  if (std::abs(q.angle) < 1e-3) q.angle = 0;
  q.flipH = tl->uv.x > tr->uv.x;
  q.flipV = tl->uv.y > bl->uv.y;
  q.u0 = std::min(tl->uv.x, tr->uv.x);
  q.u1 = std::max(tl->uv.x, tr->uv.x);
  q.v0 = std::min(tl->uv.y, bl->uv.y);
  q.v1 = std::max(tl->uv.y, bl->uv.y);
  // A turned copy's angle in 1/10000 degrees and size in 1/1024 pixels: measured from moved
  // corners they wobble in their last bits, so a piece moving at a steady angle and size keeps
  // one rotation (turn_cache.h) instead of a new one for every place.
  if (q.angle != 0) {
    q.angle = std::round(q.angle * 1e4) / 1e4;
    le = std::round(le * 1024) / 1024;
    lf = std::round(lf * 1024) / 1024;
  }
  Vec2 centre = (p0->pos + p2->pos) * 0.5f;
  q.dst = {centre.x - le / 2, centre.y - lf / 2, le, lf};
  return q;
}

}  // namespace

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* target, Content content,
                       std::uint32_t screenFormat)
    : renderer_(renderer),
      target_(target),
      sprites_(std::make_unique<SvgTextures>(renderer, content)),
      texts_(std::make_unique<TextTextures>(renderer, content)),
      screenFormat_(screenFormat) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    vsync_ = target_ == nullptr && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  // Opaque sprites in the screen's format are copied to it without converting a pixel.
  if (software_) sprites_->useOpaqueFormat(screenFormat_);
  useTurnCache(true);
  useLayerCache(true);
  if (!software_) SDL_AddEventWatch(&SdlBackend::watchEvents, this);
}

void SdlBackend::useLayerCache(bool on) {
  layers_.reset();
  if (!on) return;
  // An accelerated renderer's layer is a texture every GPU path takes as a target (OpenGL,
  // OpenGL ES 2, WebGL); on llvmpipe drawing is what a frame costs there too.
  if (!software_)
    layers_ = std::make_unique<LayerCache>(renderer_, SDL_PIXELFORMAT_ARGB8888, frameTexture_,
                                           /*gpu=*/true);
  else if (screenFormat_ != SDL_PIXELFORMAT_UNKNOWN)
    layers_ = std::make_unique<LayerCache>(renderer_, screenFormat_);
}

int SdlBackend::watchEvents(void* self, SDL_Event* e) {
  // The GPU lost its target textures (a device reset, an Android app sent away): the layer's
  // pixels are gone.
  if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
    static_cast<SdlBackend*>(self)->targetsLost_ = true;
  return 0;
}

void SdlBackend::useTurnCache(bool on) {
  turns_.reset();
  if (on && software_) turns_ = std::make_unique<TurnCache>(renderer_);
}

std::size_t SdlBackend::turnsKept() const {
  return turns_ ? turns_->size() : 0;
}

std::unique_ptr<SdlBackend> SdlBackend::forWindow(SDL_Window* window, Content content,
                                                  bool accelerated, bool vsync) {
  Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* r = nullptr;
  if (accelerated) {
    // SDL's 2D drawing uses neither a depth nor a stencil buffer (clips are scissors); without
    // this the GL context has a depth buffer the size of the screen (WebGL: 12 MB more at a
    // phone's 3x) that the browser clears with every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!r)
      log::info(std::string("no accelerated renderer (") + SDL_GetError() +
                "): drawing with the software one");
  }
  if (!r) {
    // Without this, SDL under X11 presents software frames through Mesa: ~95 MiB and ~100 ms.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | sync);
  }
  if (!r) {
    log::error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  // The software renderer draws into the window's surface: the static layer is made in its
  // format, so copying it back is a plain copy of the same bytes.
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0)
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) format = surface->format->format;
  auto backend =
      std::unique_ptr<SdlBackend>(new SdlBackend(r, nullptr, std::move(content), format));
  // SDL reports vsync for its software renderer, but it only waits when it knows the
  // display's refresh rate (Xvfb reports none); the window loop paces frames itself then.
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window);
  if (backend->software_ &&
      (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0))
    backend->vsync_ = false;
  return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::offscreen(Content content, int w, int h) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    log::error(std::string("cannot make an offscreen renderer: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlBackend>(
      new SdlBackend(r, surface, std::move(content), surface->format->format));
}

std::unique_ptr<SdlBackend> SdlBackend::offscreenAccelerated(Content content, int w, int h) {
  auto fail = [](const std::string& why) {
    log::error("cannot draw with an accelerated renderer: " + why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no video: ") + SDL_GetError());
  SDL_Window* window = SDL_CreateWindow("Hearthwood", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
             : nullptr;
  SDL_RendererInfo info;
  std::string why = SDL_GetError();
  if (r && (SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
            std::strcmp(info.name, "software") == 0)) {
    why = "only the software renderer is there";
    SDL_DestroyRenderer(r);
    r = nullptr;
  }
  // The picture is a target texture: a hidden window's own pixels may never be drawn.
  SDL_Texture* frame =
      r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
  if (r && (!frame || SDL_SetRenderTarget(r, frame) != 0)) why = SDL_GetError();
  if (!frame || SDL_GetRenderTarget(r) != frame) {
    if (frame) SDL_DestroyTexture(frame);
    if (r) SDL_DestroyRenderer(r);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  auto backend = std::unique_ptr<SdlBackend>(
      new SdlBackend(r, nullptr, std::move(content), SDL_PIXELFORMAT_UNKNOWN));
  backend->hiddenWindow_ = window;
  backend->frameTexture_ = frame;
  backend->useLayerCache(true);  // over the frame's texture
  log::info(std::string("drawing offscreen with the ") + info.name + " renderer");
  return backend;
}

SdlBackend::~SdlBackend() {
  if (!software_) SDL_DelEventWatch(&SdlBackend::watchEvents, this);
  for (auto& [key, g] : generated_) SDL_DestroyTexture(g.texture);
  generated_.clear();
  layers_.reset();
  turns_.reset();
  texts_.reset();
  sprites_.reset();
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  if (hiddenWindow_) {
    SDL_DestroyWindow(hiddenWindow_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

PixelSize SdlBackend::outputSize() const {
  PixelSize s;
  if (frameTexture_)
    SDL_QueryTexture(frameTexture_, nullptr, nullptr, &s.w, &s.h);
  else
    SDL_GetRendererOutputSize(renderer_, &s.w, &s.h);
  return s;
}

void SdlBackend::beginFrame(Color clear) {
  pending_.clear();
  drawn_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The clear waits for the frame's draws: the static layer may put it on screen with them.
  clear_ = clear;
  cleared_ = false;
  held_ = false;
}

const SdlBackend::Generated* SdlBackend::generatedTexture(
    const std::shared_ptr<const Pixels>& pixels) {
  if (!pixels || pixels->width <= 0 || pixels->height <= 0 ||
      pixels->rgba.size() < static_cast<std::size_t>(pixels->width) * pixels->height)
    return nullptr;
  Generated& g = generated_[pixels.get()];
  g.lastUsed = frame_;
  if (g.texture) return &g;
  g.pixels = pixels;
  g.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC,
                                pixels->width, pixels->height);
  if (g.texture) {
    SDL_UpdateTexture(g.texture, nullptr, pixels->rgba.data(), pixels->width * 4);
    SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(g.texture, SDL_ScaleModeLinear);
    g.serial = nextTextureSerial();
  }
  return g.texture ? &g : nullptr;
}

void SdlBackend::defineArt(std::string_view name, const std::function<std::string()>& svg) {
  if (!sprites_->has(name)) sprites_->addBuiltin(std::string(name), svg());
}

float SdlBackend::spriteAspect(std::string_view sprite) {
  return sprites_->aspect(sprite);
}

Vec2 SdlBackend::measureText(std::string_view text, int pixelSize, bool bold, int wrapPixels,
                             TextAlign align) {
  const TextTextures::Texture* t = texts_->get(text, pixelSize, bold, wrapPixels, align);
  if (!t || !t->texture) return {};
  return {static_cast<float>(t->w), static_cast<float>(t->h)};
}

void SdlBackend::setClip(const std::optional<PixelRect>& clip) {
  if (clip) {
    SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &rect);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
}

void SdlBackend::countCall(SDL_Texture* texture) {
  ++stats_.calls;
  if (stats_.calls > 1 && texture != lastCallTexture_) ++stats_.textureSwitches;
  lastCallTexture_ = texture;
}

void SdlBackend::drawMesh(SDL_Texture* texture, std::uint64_t serial, int tw, int th,
                          const Mesh& mesh, Color color, bool snap) {
  countCall(texture);
  if (auto q = asQuadCopy(mesh)) {
    if (!texture) {
      if (q->angle == 0) {
        SDL_Color c = toSdl(color);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &q->dst);
        return;
      }
    } else {
      tint(texture, color);
      SDL_Rect src = sourceRect(*q, tw, th);
      if (src.w <= 0 || src.h <= 0) return;
      bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
      if (q->isPlainCopy()) {
        placeCopy(*q, tw, th, whole, snap);
        SDL_RenderCopyF(renderer_, texture, whole ? nullptr : &src, &q->dst);
      } else {
        auto flip = static_cast<SDL_RendererFlip>((q->flipH ? SDL_FLIP_HORIZONTAL : 0) |
                                                  (q->flipV ? SDL_FLIP_VERTICAL : 0));
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(texture, &blend);
        // Only a blended copy: SDL writes an unblended turned one through a mask of its own.
        if (turns_ && blend == SDL_BLENDMODE_BLEND &&
            turns_->draw(texture, serial, whole ? nullptr : &src, q->dst, q->angle, flip))
          return;
        SDL_RenderCopyExF(renderer_, texture, whole ? nullptr : &src, &q->dst, q->angle, nullptr,
                          flip);
      }
      return;
    }
  }
  // Turned plain panels and radial fills: triangles, tinted through the vertex colours (whose
  // alpha needs blending).
  if (texture) tint(texture, {1, 1, 1, 1}, false);
  SDL_Color c = toSdl(color);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (const Vertex& v : mesh.vertices)
    vertices.push_back({{v.pos.x, v.pos.y}, c, {v.uv.x, v.uv.y}});
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                     mesh.indices.data(), static_cast<int>(mesh.indices.size()));
}

void SdlBackend::drawImage(const ImageDraw& d) {
  if (d.clip && d.clip->empty()) return;
  if (d.mesh.empty() || d.tint.a <= 0) return;
  Pending& p = pending_.emplace_back();
  p.image = d;
  p.words = d.sprite;
}

void SdlBackend::drawText(const TextDraw& d) {
  if (d.clip && d.clip->empty()) return;
  if (d.tint.a <= 0 || d.text.empty()) return;
  Pending& p = pending_.emplace_back();
  p.isText = true;
  p.text = d;
  p.words = d.text;
}

void SdlBackend::flush() {
  // The views point into `words`; set them now that the list no longer moves.
  std::vector<SvgTextures::Want> wants;
  for (Pending& p : pending_) {
    if (p.isText) {
      p.text.text = p.words;
      continue;
    }
    p.image.sprite = p.words;
    if (!p.image.solid && !p.image.pixels && !p.words.empty())
      wants.push_back({p.image.sprite, p.image.wholeSize.x, p.image.wholeSize.y});
  }
  // Nothing of a frame whose pictures are not all made is drawn (on the web, a draw into the
  // canvas would be shown). The first frame's are made at once: there is nothing on screen
  // yet to keep moving, and slices would only wait for the display between them.
  held_ = !sprites_->prepare(wants, !presentedOnce_) || held_;
  if (held_) {
    pending_.clear();
    return;
  }
  std::size_t from = drawn_.size();
  for (Pending& p : pending_)
    if (auto d = resolve(p)) drawn_.push_back(std::move(*d));
  pending_.clear();
  if (!cleared_ && layers_) {
    cleared_ = true;
    if (targetsLost_.exchange(false)) layers_->invalidate();
    layers_->drawFrame(
        drawn_, shown_, clear_, outputSize(), [&](std::size_t i) { drawNow(drawn_[i]); },
        [&] { drawBatch(); });
    layerStats_ = layers_->stats();
    if (layerStats_.layer() > 0) stats_.screens += 1;  // its copy
    drawBatch();
    return;
  }
  if (!cleared_) {
    cleared_ = true;
    SDL_Color c = toSdl(clear_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
    layerStats_ = {0, 0, drawn_.size()};
  }
  // Draws after the frame was first read (none in a frame the render system draws).
  for (std::size_t i = from; i < drawn_.size(); ++i) drawNow(drawn_[i]);
  drawBatch();
}

std::optional<LayerDraw> SdlBackend::resolve(Pending& p) {
  LayerDraw d;
  if (p.isText) {
    TextDraw& t = p.text;
    const TextTextures::Texture* tex =
        texts_->get(t.text, t.pixelSize, t.bold, t.wrapPixels, t.align);
    if (!tex || !tex->texture) return std::nullopt;
    d.texture = tex->texture;
    d.serial = tex->serial;
    d.tw = tex->w;
    d.th = tex->h;
    d.snap = true;
    d.tint = t.tint;
    d.clip = t.clip;
    d.mesh = std::move(t.quad);
    return d;
  }
  ImageDraw& i = p.image;
  if (i.mesh.empty() || i.tint.a <= 0) return std::nullopt;
  if (i.solid) {
    // drawn in the plain colour
  } else if (i.pixels) {
    const Generated* g = generatedTexture(i.pixels);
    if (!g) return std::nullopt;
    d.texture = g->texture;
    d.serial = g->serial;
    d.tw = i.pixels->width;
    d.th = i.pixels->height;
  } else {
    if (i.sprite.empty()) return std::nullopt;
    const SvgTextures::Texture* t = sprites_->get(i.sprite, i.wholeSize.x, i.wholeSize.y);
    if (!t || !t->texture) return std::nullopt;
    // Only a full-alpha, unturned, unmirrored copy draws a texture without alpha the same way.
    auto q = asQuadCopy(i.mesh);
    if (channel(i.tint.a) != 255 || !q || q->angle != 0 || q->flipH || q->flipV)
      t = sprites_->withAlpha(i.sprite, t);
    d.texture = t->texture;
    d.serial = t->serial;
    d.tw = t->w;
    d.th = t->h;
    d.opaque = SvgTextures::isOpaque(t->texture);
  }
  if (d.texture) SDL_QueryTexture(d.texture, &d.format, nullptr, nullptr, nullptr);
  d.tint = i.tint;
  d.clip = i.clip;
  d.mesh = std::move(i.mesh);
  return d;
}

void SdlBackend::drawNow(const LayerDraw& d) {
  ++stats_.objects;
  const PixelSize screen = outputSize();
  const PixelRect r = d.reach(screen);
  if (screen.w > 0 && screen.h > 0)
    stats_.screens += static_cast<double>(r.w) * r.h / (static_cast<double>(screen.w) * screen.h);
  if (!software_) return batchMesh(d);
  setClip(d.clip);
  drawMesh(d.texture, d.serial, d.tw, d.th, d.mesh, d.tint, d.snap);
}

void SdlBackend::batchMesh(const LayerDraw& d) {
  SDL_Texture* texture = d.texture;
  const SDL_BlendMode blend =
      texture && channel(d.tint.a) == 255 && d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (batch_.indices.empty() || batch_.texture != texture || batch_.blend != blend ||
      batch_.clip != d.clip) {
    drawBatch();
    batch_.texture = texture;
    batch_.blend = blend;
    batch_.clip = d.clip;
  }
  SDL_Color c = toSdl(d.tint);
  std::uint32_t color;
  std::memcpy(&color, &c, sizeof color);
  const int base = static_cast<int>(batch_.colors.size());
  auto vertex = [&](float x, float y, float u, float v) {
    batch_.xy.insert(batch_.xy.end(), {x, y});
    batch_.uv.insert(batch_.uv.end(), {u, v});
    batch_.colors.push_back(color);
  };
  // A plain copy lands where the software renderer puts it, on the same texels.
  auto q = texture ? asQuadCopy(d.mesh) : std::nullopt;
  if (q && q->isPlainCopy()) {
    SDL_Rect src = sourceRect(*q, d.tw, d.th);
    if (src.w <= 0 || src.h <= 0) return;
    placeCopy(*q, d.tw, d.th, src.x == 0 && src.y == 0 && src.w == d.tw && src.h == d.th, d.snap);
    const float u0 = static_cast<float>(src.x) / d.tw, v0 = static_cast<float>(src.y) / d.th;
    const float u1 = static_cast<float>(src.x + src.w) / d.tw;
    const float v1 = static_cast<float>(src.y + src.h) / d.th;
    // On whole pixels as the software renderer puts it (it cuts the position and size down):
    // a texture copied 1:1 then samples each texel whole instead of blending neighbours.
    SDL_FRect r = q->dst;
    r = {std::trunc(r.x), std::trunc(r.y), std::trunc(r.w), std::trunc(r.h)};
    vertex(r.x, r.y, u0, v0);
    vertex(r.x + r.w, r.y, u1, v0);
    vertex(r.x + r.w, r.y + r.h, u1, v1);
    vertex(r.x, r.y + r.h, u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) batch_.indices.push_back(base + i);
    return;
  }
  for (const Vertex& v : d.mesh.vertices) vertex(v.pos.x, v.pos.y, v.uv.x, v.uv.y);
  for (int i : d.mesh.indices) batch_.indices.push_back(base + i);
}

void SdlBackend::drawBatch() {
  if (batch_.indices.empty()) return;
  setClip(batch_.clip);
  const auto blend = static_cast<SDL_BlendMode>(batch_.blend);
  // The tint is in the vertex colours.
  if (batch_.texture) {
    SDL_SetTextureColorMod(batch_.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(batch_.texture, 255);
    SDL_SetTextureBlendMode(batch_.texture, blend);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend);
  }
  SDL_RenderGeometryRaw(renderer_, batch_.texture, batch_.xy.data(), 2 * sizeof(float),
                        reinterpret_cast<const SDL_Color*>(batch_.colors.data()), sizeof(SDL_Color),
                        batch_.uv.data(), 2 * sizeof(float), static_cast<int>(batch_.colors.size()),
                        batch_.indices.data(), static_cast<int>(batch_.indices.size()),
                        sizeof(int));
  countCall(batch_.texture);
  batch_.xy.clear();
  batch_.uv.clear();
  batch_.colors.clear();
  batch_.indices.clear();
}

SDL_Surface* SdlBackend::copyFrame() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  PixelSize size = outputSize();
  if (size.w <= 0 || size.h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, s->pixels, s->pitch) !=
      0) {
    log::error(std::string("cannot read the frame back: ") + SDL_GetError());
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

std::optional<Picture> SdlBackend::readFrame() {
  flush();
  SDL_Surface* s = copyFrame();
  if (!s) return std::nullopt;
  Picture p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(static_cast<std::size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.rgba[static_cast<std::size_t>(y) * s->w],
                static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return p;
}

namespace {
bool writePng(SDL_Surface* s, const std::string& path) {
  if (std::string why = writePngFile(s, path); !why.empty()) {
    log::error("cannot write screenshot " + path + ": " + why);
    return false;
  }
  return true;
}
}  // namespace

bool SdlBackend::frameReady() {
  flush();
  return !held_;
}

bool SdlBackend::saveFrame(const std::string& path) {
  flush();
  if (target_) return writePng(target_, path);
  SDL_Surface* s = copyFrame();
  if (!s) return false;
  bool ok = writePng(s, path);
  SDL_FreeSurface(s);
  return ok;
}

void SdlBackend::present() {
  flush();
  // A picture in a target texture is only drawn, never shown.
  if (frameTexture_)
    SDL_RenderFlush(renderer_);
  else
    SDL_RenderPresent(renderer_);
  lastStats_ = stats_;
  stats_ = {};
  lastCallTexture_ = nullptr;
  shown_ = std::move(drawn_);
  shownClear_ = clear_;
  drawn_.clear();
  presentedOnce_ = true;
  sprites_->endFrame();
  texts_->endFrame();
  if (turns_) turns_->endFrame();
  ++frame_;
  if (frame_ % 30 == 0)
    std::erase_if(generated_, [&](auto& kv) {
      if (kv.second.lastUsed + SvgTextures::kUnusedFrames >= frame_) return false;
      SDL_DestroyTexture(kv.second.texture);
      return true;
    });
}

std::size_t SdlBackend::textureBytes() const {
  std::size_t bytes = sprites_->bytes() + texts_->bytes() + layerBytes();
  if (turns_) bytes += turns_->bytes();
  for (const auto& [key, g] : generated_)
    bytes += static_cast<std::size_t>(g.pixels->width) * g.pixels->height * 4;
  if (frameTexture_) {
    PixelSize size = outputSize();
    bytes += static_cast<std::size_t>(size.w) * size.h * 4;
  }
  return bytes;
}

SDL_Surface* SdlBackend::redrawShown() {
  PixelSize size = outputSize();
  SDL_Texture* picture = size.w > 0 && size.h > 0 && SDL_RenderTargetSupported(renderer_)
                             ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, size.w, size.h)
                             : nullptr;
  if (!picture || SDL_SetRenderTarget(renderer_, picture) != 0) {
    log::error(std::string("cannot draw the last frame again: ") + SDL_GetError());
    if (picture) SDL_DestroyTexture(picture);
    return nullptr;
  }
  // Not a frame: the next frame's figures leave it out.
  const DrawStats stats = stats_;
  SDL_Texture* lastCall = lastCallTexture_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = toSdl(shownClear_);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  for (const LayerDraw& d : shown_) batchMesh(d);
  drawBatch();
  SDL_Surface* s = copyFrame();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(picture);
  stats_ = stats;
  lastCallTexture_ = lastCall;
  return s;
}

bool SdlBackend::saveLastFrame(const std::string& path) {
  if (!presentedOnce_) {
    log::error("cannot write screenshot " + path + ": no frame was drawn");
    return false;
  }
  if (target_) return writePng(target_, path);
  // The target texture still holds the frame last drawn.
  if (frameTexture_) return saveFrame(path);
  // The software renderer's window surface still holds the presented frame.
  if (software_) return saveFrame(path);
  if (!keepLastFrame_) {
    log::error("cannot write screenshot " + path + ": the presented frame was not kept");
    return false;
  }
  SDL_Surface* s = redrawShown();
  if (!s) return false;
  bool ok = writePng(s, path);
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace hw
