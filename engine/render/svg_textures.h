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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/device/content.h"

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
  // Makes at once, on worker threads, every texture get() would rasterise for these draws
  // (name, w, h) this frame; get() then finds them ready.
  struct Want {
    std::string_view name;
    float w, h;
  };
  void prepare(const std::vector<Want>& draws);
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
  };
  // What get() does, without making anything: a cached texture, or the one to make.
  Decision decide(std::string_view name, float w, float h);
  Sprite& sprite(std::string_view name);
  // Makes the jobs' textures, bands of large ones and small ones side by side on threads.
  void run(std::vector<Job>& jobs);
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
};

}  // namespace hw
