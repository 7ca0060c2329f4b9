// The static layer: the longest run of a frame's first draws that has not changed for
// kSettleFrames frames, drawn once into a screen-sized target texture and copied to the
// screen each frame after, the rest of the frame drawn over it.
//
// Found by comparing the draws themselves (texture, tint, mesh in pixels, clip), so
// whatever changes a draw (a move, a colour, a fill, a sprite, the order, an object shown
// or hidden) ends the layer at that draw; nothing needs marking in scenes. Only the first
// draws can be kept: SDL's blending is not associative, so a layer between two changing
// ones could not be put back to the same pixels. A change inside the layer cuts it back to
// the draws under the change, drawn again into it in that frame (a frame as dear as one
// without the layer, plus the copy); the draws over the change join it again once they
// have settled. It is made only when it saves more than the copy costs (a full-screen
// translucent dim or several large pictures), and the texture is freed as soon as there
// is no layer worth keeping.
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
  bool opaque =
      false;  // the texture has no translucent pixel (then a full-alpha copy blends nothing)
  bool snap = false;  // text: an unturned copy lands on whole pixels
  Color tint;
  std::optional<PixelRect> clip;
  Mesh mesh;  // in pixels

  bool sameAs(const LayerDraw& o) const;
};

class LayerCache {
 public:
  // A layer is kept only when drawing it costs at least this many full-screen copies.
  static constexpr float kWorthCopies = 2.f;
  // A draw joins the layer once it and all under it have been the same this many frames:
  // what moves now and then (a piece just dropped, a pause between loops) stays out.
  static constexpr int kSettleFrames = 30;
  // `format`: the screen's pixel format, so the layer holds the very bytes the screen would.
  LayerCache(SDL_Renderer* renderer, std::uint32_t format);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Starts a frame of `draws` on a `screen`-sized target cleared to `clear`: puts the layer
  // on screen (first making, cutting back or extending it with `draw(i)`, which draws
  // draws[i] into whatever is the target) or, without one, clears the screen. Returns how
  // many of the first draws are on screen now; the caller draws the rest.
  std::size_t begin(std::span<const LayerDraw> draws, Color clear, PixelSize screen,
                    const std::function<void(std::size_t)>& draw);
  // Ends the frame begun: its draws, to compare with the next frame's.
  void end(std::vector<LayerDraw> draws) { last_ = std::move(draws); }
  // Forgets the layer (its texture's pixels may be lost: SDL_RENDER_TARGETS_RESET).
  void invalidate();

  // The last frame begun: draws shown from the layer as it was, draws rendered into the
  // layer, and draws the caller renders over it.
  struct Stats {
    std::size_t kept = 0, rebuilt = 0, drawn = 0;
    std::size_t layer() const { return kept + rebuilt; }
    std::size_t rendered() const { return rebuilt + drawn; }
  };
  Stats stats() const { return stats_; }
  // Memory held by the layer's texture (0 when there is none).
  std::size_t bytes() const;

 private:
  // Roughly what drawing draws[from, to) costs, in full-screen copies.
  static float cost(std::span<const LayerDraw> draws, PixelSize screen);
  bool makeTexture(PixelSize screen);
  void dropTexture();

  SDL_Renderer* renderer_;
  std::uint32_t format_;
  SDL_Texture* texture_ = nullptr;
  PixelSize size_;
  Color clear_;
  std::vector<LayerDraw> layer_;  // the draws in the texture, in order
  std::vector<LayerDraw> last_;   // last frame's draws
  std::vector<int> ages_;         // frames each draw of this frame has been the same
  Color lastClear_;
  PixelSize lastSize_;
  Stats stats_;
};

}  // namespace hw
