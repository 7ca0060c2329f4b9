// The static layer: the draws of a frame that have not changed for kSettleFrames frames,
// drawn once into a screen-sized target texture that is copied to the screen each frame
// after, the other draws drawn over it.
//
// Found by comparing the draws themselves (texture, tint, mesh in pixels, clip) with last
// frame's, so whatever changes a draw (a move, a colour, a fill, a sprite, the order, an
// object shown or hidden) takes it out of the layer; nothing needs marking in scenes.
//
// The frame keeps its exact bytes: SDL's blending is not associative, so a draw may sit in
// the layer only if no draw drawn over the layer comes before it and touches its pixels.
// Then on every pixel the layer holds the draws that come first there, in order, and the
// rest follow in order. A static draw under a moving one stays in the layer; one over it
// and touching it is drawn each frame too. A change to a draw inside the layer makes the
// layer again in that frame (as dear as a frame without it, plus the copy).
//
// The layer is made only when it saves more than the copy costs (a full-screen translucent
// dim, several large pictures), and its texture is freed when no layer is worth keeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"
#include "engine/ui/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace hw {

// One draw as it reaches the screen: equal draws (texture serial, sizes, tint, clip, mesh)
// put the same pixels on the same screen.
struct LayerDraw {
  SDL_Texture* texture = nullptr;  // null: the mesh in the plain tint; not compared
  std::uint64_t serial = 0;        // which texture (engine/render/texture_serial.h)
  int tw = 0, th = 0;
  bool opaque = false;       // no translucent texel: a full-alpha copy blends nothing
  std::uint32_t format = 0;  // the texture's pixel format (a copy into another converts)
  bool snap = false;         // text: an unturned copy lands on whole pixels
  Color tint;
  std::optional<PixelRect> clip;
  Mesh mesh;  // in pixels

  bool sameAs(const LayerDraw& o) const;
  // The pixels it may touch on a screen of this size, with a margin for SDL's rounding.
  PixelRect reach(PixelSize screen) const;
};

class LayerCache {
 public:
  // A layer is kept only when drawing it costs at least this many copies of the layer.
  static constexpr float kWorthCopies = 2.f;
  // A draw joins the layer once it has been the same this many frames: what moves now and
  // then (a piece just dropped, a pause between loops) stays out.
  static constexpr int kSettleFrames = 30;
  // A draw that alone costs at least kCostlyCopies copies of the layer (a full-screen
  // translucent dim costs about 40) joins after kQuickSettleFrames: drawing it each frame of a
  // long wait costs more than the rebuild that one more change of it would cost.
  static constexpr float kCostlyCopies = 8.f;
  static constexpr int kQuickSettleFrames = 3;
  // On a GPU a draw over the layer costs only its pixels, while drawing into the layer changes
  // the render target, which makes WebGL wait for the GPU (SDL checks the new target): a valid
  // layer takes settled draws in only when they fill at least this many screens.
  static constexpr float kGpuExtendScreens = 0.5f;
  // `format`: the screen's pixel format, so the layer holds the very bytes the screen would.
  // `screen`: the render target that is the screen (null: the window). `gpu`: the renderer
  // draws on a GPU (see kGpuExtendScreens).
  LayerCache(SDL_Renderer* renderer, std::uint32_t format, SDL_Texture* screen = nullptr,
             bool gpu = false);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Draws a frame of `draws` on a `screen`-sized target cleared to `clear`: the layer
  // (first made or extended) copied to the screen, or without one the clear, then the
  // draws outside it. `last` is the frame drawn before (the caller keeps it). `draw(i)` draws
  // draws[i] into whatever is the target; `flush()`, when given, is called before the target
  // changes (a caller that gathers draws sends them).
  void drawFrame(std::span<const LayerDraw> draws, std::span<const LayerDraw> last, Color clear,
                 PixelSize screen, const std::function<void(std::size_t)>& draw,
                 const std::function<void()>& flush = nullptr);
  // Forgets the layer and what the last frames drew.
  void invalidate();

  // The last frame drawn: draws shown from the layer as it was, draws drawn into the layer,
  // and draws drawn over it.
  struct Stats {
    std::size_t kept = 0, rebuilt = 0, drawn = 0;
    std::size_t layer() const { return kept + rebuilt; }
    std::size_t rendered() const { return rebuilt + drawn; }
  };
  Stats stats() const { return stats_; }
  // Memory held by the layer's texture (0 when there is none).
  std::size_t bytes() const;

 private:
  // Roughly what drawing one draw over `reach` costs, in pixels copied.
  float pixelCost(const LayerDraw& d, const PixelRect& reach) const;
  // Roughly what drawing the draws costs, in full-screen copies.
  float cost(std::span<const LayerDraw> draws, std::span<const PixelRect> reach,
             const std::vector<bool>& chosen, PixelSize screen) const;
  bool makeTexture(PixelSize screen);
  void dropTexture();

  SDL_Renderer* renderer_;
  std::uint32_t format_;
  SDL_Texture* screen_;
  bool gpu_;
  SDL_Texture* texture_ = nullptr;
  PixelSize size_;
  Color clear_;
  std::vector<LayerDraw> layer_;  // the draws in the texture, in order
  bool forgotten_ = false;        // the next frame compares with no last frame
  std::vector<int> ages_;         // frames each draw of this frame has been the same
  Color lastClear_;
  PixelSize lastSize_;
  Stats stats_;
};

}  // namespace hw
