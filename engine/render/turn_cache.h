// Turned copies kept at their angle: SDL's software renderer rotates a picture anew on every
// turned copy (a new surface, every pixel resampled), though a hint hand or a board standing on
// its side keeps its angle and size for as long as it is shown. A turned copy drawn the same
// (texture, part, size, angle, mirroring) two frames running is rotated once by SDL itself into
// a transparent texture, and from then on that texture is blended where SDL would have put the
// rotated picture: the very pixels, one plain blended copy.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace hw {

class TurnCache {
 public:
  // Entries not drawn for this many frames are freed.
  static constexpr int kUnusedFrames = 30;

  explicit TurnCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TurnCache();
  TurnCache(const TurnCache&) = delete;
  TurnCache& operator=(const TurnCache&) = delete;

  // What SDL_RenderCopyExF(texture, src, dst, angle, centre of dst, flip) would draw with the
  // texture blended (SDL_BLENDMODE_BLEND) and tinted as it is now. True when drawn from the
  // cache; false when the caller is to draw it itself (a copy not seen last frame).
  bool draw(SDL_Texture* texture, std::uint64_t serial, const SDL_Rect* src, const SDL_FRect& dst,
            double angle, SDL_RendererFlip flip);
  // Ends a frame: frees what has not been drawn for a while.
  void endFrame();

  std::size_t bytes() const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    std::uint64_t serial;
    int sx, sy, sw, sh;  // the texture's part (all -1: the whole texture)
    float w, h;          // the drawn size: SDL turns about its centre
    double angle;
    int flip;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    SDL_Texture* turned = nullptr;  // the rotated picture, transparent around it
    int ox = 0, oy = 0;             // where the copy's whole-pixel corner lies in it
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
  };
  // SDL's rotation of the copy into a new texture; none when it cannot be made.
  Entry make(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double angle,
             SDL_RendererFlip flip);

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_set<Key, KeyHash> seen_, seenLast_;  // copies drawn this and last frame
  std::uint64_t frame_ = 0;
};

}  // namespace hw
