// Sprite textures rasterised from SVG at the size they are drawn, cached per size.
//
// A sprite drawn at a steady size gets a texture of exactly that size (copied 1:1, crisp).
// While its size changes (a scale tween) the nearest cached texture is scaled instead, unless
// it would be blown up by more than a little or shrunk by more than half: then it is
// rasterised again at once, with headroom so that a growing sprite does not rasterise every
// frame. Textures unused for a while are freed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/device/content.h"
#include "engine/render/svg_raster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hw {

class RasterCache;

class SvgTextures {
 public:
  static constexpr int kSteadyFrames = 6;      // same size this long: rasterise exactly
  static constexpr int kUnusedFrames = 120;    // unused this long: freed
  static constexpr float kMaxUpscale = 1.08f;  // scaling up more than this blurs visibly
  static constexpr float kMaxDownscale = 2.f;  // shrinking more than this wastes and aliases
  static constexpr float kHeadroom = 1.25f;
  static constexpr int kMaxSide = 4096;
  // Within a budget, large pictures are made in bands this many rows high, one a piece: small
  // enough for a few in a frame, large enough that parsing each band's SVG again does not
  // cost more than drawing it.
  static constexpr int kSliceRows = 48;

  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t serial = 0;  // nextTextureSerial(): which texture this is
  };

  SvgTextures(SDL_Renderer* renderer, Content content);
  ~SvgTextures();
  // Whether every pixel of a sprite texture made here is opaque: such a texture drawn at full
  // alpha needs no blending (a plain copy, several times cheaper in software).
  static bool isOpaque(SDL_Texture* texture);
  SvgTextures(const SvgTextures&) = delete;
  SvgTextures& operator=(const SvgTextures&) = delete;

  // Keeps large pictures (those drawn in bands) in `folder` between runs and reads them
  // from there when they are wanted again; an empty folder: none kept (the default).
  void useCache(std::filesystem::path folder);
  // Opaque pictures are made in `format` (the screen's) when it is the sprites' own format
  // without alpha: SDL then copies them to the screen as plain memory instead of converting
  // every pixel. 0, or a format that differs in more than alpha: made like the others.
  void useOpaqueFormat(std::uint32_t format);
  // The texture to draw a sprite blended or turned with: SDL blends and turns a picture
  // without alpha with other roundings than one with it, so a texture made in the opaque
  // format moves to the sprites' own one for good (same bytes, a new serial). `t` is what
  // get() gave for the sprite.
  const Texture* withAlpha(std::string_view name, const Texture* t);
  // Art made in code (frames, dialogs), drawn by name like a sprite file.
  void addBuiltin(std::string name, std::string svg);
  // Whether the name is known (built in, or a file already read).
  bool has(std::string_view name) const { return sprites_.count(std::string(name)) != 0; }
  // A texture to draw the sprite at w × h pixels, or null when w or h is below one pixel.
  // An unknown sprite is logged once and drawn as the "missing sprite" art.
  const Texture* get(std::string_view name, float w, float h);
  // Makes every texture get() would rasterise for these draws (name, w, h) this frame: at
  // once, on worker threads, without a budget (or `atOnce`); else what the budget allows, the
  // rest in the next calls. True when every draw has a texture to be drawn with now (get()
  // then finds it); false when some picture is still being made.
  struct Want {
    std::string_view name;
    float w, h;
  };
  bool prepare(const std::vector<Want>& draws, bool atOnce = false);
  // Each prepare() makes pictures for at most `seconds` (at least one piece of one: a small
  // picture, or a band of a large one), by `clock` (seconds; SDL's counter when empty); 0:
  // everything at once (the default where there are worker threads, rasteriseBudget()).
  void setFrameBudget(double seconds, std::function<double()> clock = {});
  double frameBudget() const { return budget_; }
  // Pieces made by the last prepare(), and the pictures still being made.
  std::size_t piecesMade() const { return piecesMade_; }
  std::size_t picturesPending() const { return slices_.size(); }
  // The sprite's width:height (0 when it draws nothing).
  float aspect(std::string_view name);
  // Advances the frame counter and frees what has not been used for a while.
  void endFrame();

  std::size_t textureCount() const;
  std::size_t bytes() const;  // of the textures held, 4 a pixel
  std::uint64_t rasterCount() const { return rasterCount_; }

 private:
  struct SizeKey {
    int w, h;
    auto operator<=>(const SizeKey&) const = default;
  };
  struct Streamed {
    SDL_Texture* texture = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool inOpaqueFormat = false;
    bool opaque = false;
  };
  struct Entry {
    Texture tex;
    std::uint64_t lastUsed = 0;
  };
  struct Wanted {
    std::uint64_t lastFrame = 0;
    int streak = 0;
  };
  struct Sprite {
    std::string svg;
    float aspect = 0;
    std::map<SizeKey, Entry> sizes;  // by the drawn size each was made for
    std::map<SizeKey, Wanted> wanted;
  };

  // A texture to make: for drawing at `key` (1:1), covering w × h.
  struct Job {
    std::string name;
    SizeKey key;
    float w, h;
  };
  struct Decision {
    Entry* ready = nullptr;
    std::optional<Job> job;
    Entry* meanwhile = nullptr;  // with a job: a texture good enough until it is made
  };
  // What get() does, without making anything: a cached texture, or the one to make.
  Decision decide(std::string_view name, float w, float h);
  Sprite& sprite(std::string_view name);
  // Makes the jobs' textures, bands of large ones and small ones side by side on threads.
  void run(std::vector<Job>& jobs);
  // A picture made a piece at a time, over as many frames as the budget needs.
  struct Slice {
    Job job;
    RasterPlan plan;
    std::size_t next = 0;    // the piece to make next
    Streamed out;            // a banded one's texture, written band by band
    bool fromCache = false;  // read from the raster cache in one piece
  };
  // The plan for the job's picture in at most `maxBands` bands (0: bands for the budget).
  RasterPlan planFor(const Job& job, int maxBands);
  // The surface converted to the renderer's own format (the same one when it is, or cannot be).
  SDL_Surface* inTextureFormat(SDL_Surface* surface) const;
  // The job's picture drawn in one piece now (or the "missing sprite" art, logged).
  void makeWhole(const Job& job, const RasterPlan& plan);
  static void discard(Streamed& out);
  // prepare() with a budget.
  bool prepareWithin(const std::vector<Want>& draws);
  // Makes the slice's next piece; true when the picture is then done (kept or given up).
  bool advance(Slice& slice);
  // A streaming texture for a banded picture, locked for writing (in the opaque format when
  // there is one: large pictures are nearly all opaque backgrounds); false when none.
  bool lockStreamed(Streamed& out, int w, int h);
  // The written texture, unlocked and ready to draw: kept for later runs, marked opaque, or
  // moved to a texture with alpha when it is not opaque after all. False (destroyed) when it
  // cannot be.
  bool finishStreamed(Streamed& out, const std::string& svg, const RasterPlan& plan,
                      bool fromCache);
  // The job's texture from its picture (freed); when there is none, `whyNot` says why.
  Entry* keep(Sprite& s, const Job& job, SDL_Surface* surface, const std::string& whyNot);
  Entry* store(Sprite& s, const Job& job, SDL_Texture* texture, int w, int h, bool opaque);
  static void release(Entry& e);
  // An empty streaming texture in the opaque format (null when there is none).
  SDL_Texture* opaqueTexture(int w, int h);

  SDL_Renderer* renderer_;
  Content content_;
  std::unordered_map<std::string, Sprite> sprites_;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterCount_ = 0;
  int threads_ = 1;                  // for rasterising side by side and in bands
  std::uint32_t textureFormat_ = 0;  // the renderer's own format with alpha (0: unknown)
  std::uint32_t opaqueFormat_ = 0;   // textureFormat_ without alpha, for opaque pictures
  std::unique_ptr<RasterCache> cache_;
  double budget_ = 0;
  std::function<double()> clock_;
  std::vector<Slice> slices_;  // in the order the last prepare() drew them
  std::size_t piecesMade_ = 0;
};

}  // namespace hw
