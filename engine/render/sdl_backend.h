// The SDL2 drawing backend: SDL_Renderer into a window, or into a picture in memory
// (headless frames and screenshots, which need no video driver at all).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/content.h"
#include "engine/render/layer_cache.h"
#include "engine/render/render_backend.h"
#include "engine/render/svg_textures.h"
#include "engine/render/text_textures.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace hw {

class TurnCache;

class SdlBackend final : public RenderBackend {
 public:
  // The headless screen size.
  static constexpr int kOffscreenWidth = 1280, kOffscreenHeight = 720;

  // Draws into the window: SDL's software renderer unless `accelerated` (then software only
  // if no accelerated one can be made). Null (logged) when no renderer can be made.
  static std::unique_ptr<SdlBackend> forWindow(SDL_Window* window, Content content,
                                               bool accelerated, bool vsync);
  // Draws into a w × h picture in memory with the software renderer.
  static std::unique_ptr<SdlBackend> offscreen(Content content, int w = kOffscreenWidth,
                                               int h = kOffscreenHeight);
  // Draws into a w × h target texture of a hidden window with SDL's accelerated renderer
  // (starting SDL video with the environment's driver). Null (logged) when there is none.
  static std::unique_ptr<SdlBackend> offscreenAccelerated(Content content, int w = kOffscreenWidth,
                                                          int h = kOffscreenHeight);
  ~SdlBackend() override;

  bool drawsPictures() const override { return true; }
  PixelSize outputSize() const override;
  void defineArt(std::string_view name, const std::function<std::string()>& svg) override;
  float spriteAspect(std::string_view sprite) override;
  Vec2 measureText(std::string_view text, int pixelSize, bool bold, int wrapPixels,
                   TextAlign align) override;
  void beginFrame(Color clear) override;
  void drawImage(const ImageDraw& draw) override;
  void drawText(const TextDraw& draw) override;
  bool frameReady() override;
  std::optional<Picture> readFrame() override;
  bool saveFrame(const std::string& path) override;
  void present() override;
  bool saveLastFrame(const std::string& path) override;
  void keepLastFrame(bool keep) override { keepLastFrame_ = keep; }

  // Whether presenting waits for the display (otherwise the caller paces frames).
  bool presentsWithVsync() const { return vsync_; }
  bool isSoftware() const { return software_; }
  SvgTextures& sprites() { return *sprites_; }
  TextTextures& texts() { return *texts_; }
  // The static layer (layer_cache.h): on by default (with an accelerated renderer too: on
  // llvmpipe, and on a phone's GPU filling pixels is what a frame costs).
  void useLayerCache(bool on);
  // Turned copies kept at their angle (turn_cache.h): on by default with the software
  // renderer; `turnsKept()` is how many are kept now.
  void useTurnCache(bool on);
  std::size_t turnsKept() const;
  // The last frame's use of it (without one: every draw drawn).
  LayerCache::Stats layerStats() const { return layerStats_; }
  std::size_t layerBytes() const { return layers_ ? layers_->bytes() : 0; }

  // What the last frame presented asked of SDL: the images and texts drawn (`objects`), the
  // draw calls made for them, and how often a call's texture differed from the last one's.
  // An accelerated renderer draws neighbouring draws that share a texture, blending and clip
  // in one call; the software one draws each alone, and the static layer's draws not at all.
  // `screens`: the pixels those draws and the static layer's copy covered, in screens (what a
  // GPU's frame costs in filling).
  struct DrawStats {
    std::size_t objects = 0, calls = 0, textureSwitches = 0;
    double screens = 0;
  };
  DrawStats drawStats() const { return lastStats_; }
  // Bytes held in textures: sprites, texts, run-time pixels, the static layer, the frame.
  std::size_t textureBytes() const;

 private:
  SdlBackend(SDL_Renderer* renderer, SDL_Surface* target, Content content,
             std::uint32_t screenFormat);
  // Draws are kept until the frame is read or presented, so that every sprite texture the
  // frame lacks is rasterised at once, side by side on worker threads.
  struct Pending {
    bool isText = false;
    ImageDraw image;
    TextDraw text;
    std::string words;  // what the draw's string views point at, kept with it
  };
  void flush();
  // The draw with its texture found; none when it draws nothing.
  std::optional<LayerDraw> resolve(Pending& p);
  void drawNow(const LayerDraw& draw);
  struct Generated {
    std::shared_ptr<const Pixels> pixels;  // held so the address stays this image's
    SDL_Texture* texture = nullptr;
    std::uint64_t serial = 0;
    std::uint64_t lastUsed = 0;
  };
  // The texture of run-time pixels (null when there are none).
  const Generated* generatedTexture(const std::shared_ptr<const Pixels>& pixels);
  // Draws the mesh with the texture (null: plain colour); `snap` puts an unturned copy on
  // whole pixels (text stays sharp).
  void drawMesh(SDL_Texture* texture, std::uint64_t serial, int tw, int th, const Mesh& mesh,
                Color tint, bool snap = false);
  void setClip(const std::optional<PixelRect>& clip);
  SDL_Surface* copyFrame();  // the frame drawn so far, as a new surface (null on failure)
  // The frame last presented, drawn again into a texture and read back (null on failure):
  // an accelerated window's presented pixels are gone, and reading every frame back to keep
  // them would make each frame wait for the GPU.
  SDL_Surface* redrawShown();
  // The accelerated path: a draw joins the batch when it shares its texture, blending and
  // clip, else the batch is drawn first.
  void batchMesh(const LayerDraw& draw);
  void drawBatch();
  void countCall(SDL_Texture* texture);
  struct Batch {
    SDL_Texture* texture = nullptr;
    int blend = 0;  // SDL_BlendMode
    std::optional<PixelRect> clip;
    std::vector<float> xy, uv;
    std::vector<std::uint32_t> colors;  // SDL_Color, as its four bytes
    std::vector<int> indices;
  };

  SDL_Renderer* renderer_;
  SDL_Surface* target_;  // the offscreen picture (owned), or null when drawing to a window
  bool keepLastFrame_ = false;
  bool vsync_ = false, software_ = true;
  SDL_Window* hiddenWindow_ = nullptr;   // offscreenAccelerated's (owned, with video)
  SDL_Texture* frameTexture_ = nullptr;  // offscreenAccelerated's picture
  Batch batch_;
  DrawStats stats_, lastStats_;
  SDL_Texture* lastCallTexture_ = nullptr;
  bool presentedOnce_ = false;
  std::unique_ptr<SvgTextures> sprites_;
  std::unique_ptr<TextTextures> texts_;
  std::unordered_map<const Pixels*, Generated> generated_;
  std::vector<Pending> pending_;
  std::uint64_t frame_ = 0;
  std::uint32_t screenFormat_;
  std::unique_ptr<LayerCache> layers_;
  std::unique_ptr<TurnCache> turns_;  // software only
  std::atomic<bool> targetsLost_{false};
  static int watchEvents(void* self, SDL_Event* e);
  LayerCache::Stats layerStats_;
  Color clear_;
  bool cleared_ = true;           // the frame begun has its clear (or layer) on screen
  std::vector<LayerDraw> drawn_;  // the frame's draws so far
  std::vector<LayerDraw> shown_;  // the last presented frame's draws (their textures live on
                                  // until the next frame is presented)
  Color shownClear_;
  bool held_ = false;  // a picture of the frame begun is still being made
};

}  // namespace hw
