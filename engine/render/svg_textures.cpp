// Rasterising SVG sprites with SDL2_image and keeping the results per drawn size.
#include "engine/render/svg_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>

#include "engine/core/log.h"
#include "engine/render/builtin_art.h"
#include "engine/render/raster_cache.h"
#include "engine/render/svg_raster.h"
#include "engine/render/texture_serial.h"
#include "engine/render/workers.h"

namespace hw {

// Turns named SVG sprites into SDL textures, one per drawn size, and chooses which held texture a
// draw should use. get() and prepare() ask decide(), which answers with a ready texture, with a
// job to rasterise, or with a job and a held texture to scale meanwhile. Without a frame budget,
// jobs go through run(), which spreads their pieces over worker threads; with one, prepareWithin()
// advances them piece by piece on the calling thread, over several frames if need be. Finished
// textures enter their sprite's size table through store(). The counter frame_, moved on by
// endFrame(), dates each use so that sizes out of use can be dropped.
SvgTextures::SvgTextures(SDL_Renderer* renderer, Content content)
    : renderer_(renderer),
      content_(std::move(content)),
      threads_(workerThreads()),
      budget_(rasteriseBudget()) {
  SDL_RendererInfo info;
  // The first format with alpha that the renderer lists is the one pieces are written in. While
  // textureFormat_ is 0, lockStreamed() refuses and pictures are made by way of surfaces.
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats && !textureFormat_; ++i)
      if (SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[i]))
        textureFormat_ = info.texture_formats[i];
  // Put in the table before any lookup, so sprite() finds these names there and does not read a
  // file for them.
  addBuiltin(std::string(art::kMissing), art::missingSpriteSvg());
  addBuiltin(std::string(art::kWhite), art::whiteSvg());
  addBuiltin(std::string(art::kCircle), art::circleSvg());
  addBuiltin(std::string(art::kStar), art::starSvg());
}

void SvgTextures::useCache(std::filesystem::path folder) {
  cache_ = folder.empty() ? nullptr : std::make_unique<RasterCache>(std::move(folder));
}

SvgTextures::~SvgTextures() {
  // Half-made pictures hold locked textures that the size tables do not know of, so they are
  // destroyed separately.
  for (Slice& slice : slices_) discard(slice.out);
  for (auto& [name, s] : sprites_)
    for (auto& [key, e] : s.sizes) release(e);
}

// Accepts the format only if it has no alpha mask and otherwise matches textureFormat_ in pixel
// size and colour masks, so bytes written for one can go into the other unchanged. ARGB8888 pairs
// with XRGB8888; ABGR8888 has red and blue elsewhere and would be refused. A refused format leaves
// the opaque path off.
void SvgTextures::useOpaqueFormat(std::uint32_t format) {
  opaqueFormat_ = 0;
  int bpp = 0;
  Uint32 r, g, b, a, ownR, ownG, ownB, ownA;
  if (format && textureFormat_ && format != textureFormat_ &&
      SDL_BYTESPERPIXEL(format) == SDL_BYTESPERPIXEL(textureFormat_) &&
      SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) &&
      SDL_PixelFormatEnumToMasks(textureFormat_, &bpp, &ownR, &ownG, &ownB, &ownA) && a == 0 &&
      r == ownR && g == ownG && b == ownB)
    opaqueFormat_ = format;
}

// Null both when no opaque format is set and when SDL cannot make the texture; callers then fall
// back to one with alpha.
SDL_Texture* SvgTextures::opaqueTexture(int w, int h) {
  if (!opaqueFormat_) return nullptr;
  return SDL_CreateTexture(renderer_, opaqueFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
}

void SvgTextures::release(Entry& e) {
  if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  e.tex.texture = nullptr;
}

void SvgTextures::addBuiltin(std::string name, std::string svg) {
  Sprite& s = sprites_[std::move(name)];
  // Assigning a new Sprite below drops the old entries, and with them the pointers to their
  // textures, so these are destroyed first.
  for (auto& [key, e] : s.sizes) release(e);
  s = Sprite{};
  s.svg = std::move(svg);
  if (auto frame = svgFrame(s.svg)) s.aspect = frame->width / frame->height;
}

// The first request for a name reads its file and keeps the outcome, a failure too: a missing
// sprite is logged once and from then on draws the missing-sprite art with aspect 1.
SvgTextures::Sprite& SvgTextures::sprite(std::string_view name) {
  auto it = sprites_.find(std::string(name));
  if (it != sprites_.end()) return it->second;
  Sprite& s = sprites_[std::string(name)];
  std::string path = "assets/sprites/" + std::string(name) + ".svg";
  std::string whyNot;
  if (auto data = content_.read(path, &whyNot, kPictureFileCap)) {
    s.svg = std::move(*data);
    if (auto frame = svgFrame(s.svg)) s.aspect = frame->width / frame->height;
  } else {
    log::error("missing sprite '" + std::string(name) + "' (" + whyNot + ")");
    s.svg = art::missingSpriteSvg();
    s.aspect = 1;
  }
  return s;
}

float SvgTextures::aspect(std::string_view name) {
  Sprite& s = sprite(name);
  if (s.aspect <= 0)
    if (auto frame = svgFrame(s.svg)) s.aspect = frame->width / frame->height;
  if (s.aspect <= 0) {
    // A small look tells the shape when the root element does not (through the raster's
    // checks: SDL_image leaks what it parses of some pictures it cannot draw).
    SDL_Surface* surface = rasteriseSvg(s.svg, 64, 64, 1);
    // A picture twice as wide as high fits the 64 × 64 request as 64 × 32, which gives 2. If this
    // fails as well, the aspect stays unknown and the next call tries again.
    if (surface && surface->h > 0) s.aspect = static_cast<float>(surface->w) / surface->h;
    if (surface) SDL_FreeSurface(surface);
  }
  return s.aspect;
}

// Not a pure question: it also dates the entry it picks and counts how long a size has been
// wanted. Asking again in the same frame does not count twice, so callers may repeat it after
// making textures.
SvgTextures::Decision SvgTextures::decide(std::string_view name, float w, float h) {
  // Written as a negation so that NaN is refused along with sizes below one pixel.
  if (!(w >= 1 && h >= 1)) return {};
  Sprite& s = sprite(name);
  // Sizes are told apart by whole pixels: 99.6 × 50.2 and 100 × 50 share one key.
  SizeKey key{std::min(static_cast<int>(std::lround(w)), kMaxSide),
              std::min(static_cast<int>(std::lround(h)), kMaxSide)};
  // An entry whose texture could not be made is found here too and counts as ready, so the failed
  // work is not repeated on each draw.
  if (auto it = s.sizes.find(key); it != s.sizes.end()) {
    it->second.lastUsed = frame_;
    return {&it->second, std::nullopt};
  }
  // With no other size to scale there is nothing to show meanwhile, so the job goes out alone.
  if (s.sizes.empty()) return {nullptr, Job{std::string(name), key, w, h}};

  // Counted once per frame however often it is asked.
  Wanted& want = s.wanted[key];
  // Wanted in frames 7, 8 and 9, a size has streaks 1, 2 and 3; after a gap it starts again at 1.
  // The test for 0 covers a fresh entry whose lastFrame happens to equal frame_.
  if (want.lastFrame + 1 == frame_)
    ++want.streak;
  else if (want.lastFrame != frame_ || want.streak == 0)
    want.streak = 1;
  want.lastFrame = frame_;

  // The cached texture that needs the least scaling, shrinking preferred over blowing up.
  Entry* best = nullptr;
  float bestCover = 0, bestCost = 0;
  for (auto& [k, e] : s.sizes) {
    // Cover is the smaller of the two side ratios. For a 100 × 100 draw, a 150 × 150 texture
    // covers 1.5 and costs 0.5, while an 80 × 80 one covers 0.8 and costs (1 - 0.8) × 4 = 0.8, so
    // the larger wins.
    float cover = std::min(e.tex.w / w, e.tex.h / h);
    float cost = cover >= 1 ? cover - 1 : (1 - cover) * 4;
    if (!best || cost < bestCost) {
      best = &e;
      bestCover = cover;
      bestCost = cost;
    }
  }
  // A cover of 0.4 means drawing the texture at 2.5 times its size, which is refused when
  // kMaxUpscale is below 2.5.
  if (bestCover * kMaxUpscale < 1 || bestCover > kMaxDownscale) {
    // A large change in size: make a texture with room to grow into.
    SizeKey roomy{std::min(static_cast<int>(std::ceil(w * kHeadroom)), kMaxSide),
                  std::min(static_cast<int>(std::ceil(h * kHeadroom)), kMaxSide)};
    // The roomy size can be held already and still miss the limits, for instance when kMaxSide
    // keeps it small. It is taken as it is, or the same job would come back on each draw.
    if (auto it = s.sizes.find(roomy); it != s.sizes.end()) {
      it->second.lastUsed = frame_;
      return {&it->second, std::nullopt};
    }
    return {nullptr, Job{std::string(name), roomy, w * kHeadroom, h * kHeadroom}};
  }
  // A size that changes from frame to frame gets a new key each time and builds no streak, so it
  // is drawn scaled. One that stays put gets its exact texture, with the scaled one used until
  // that is made.
  if (want.streak >= kSteadyFrames) return {nullptr, Job{std::string(name), key, w, h}, best};
  best->lastUsed = frame_;
  return {best, std::nullopt};
}

// With a budget set this does not rasterise; without one it makes the texture on the spot and asks
// again to find the entry. Null means there is nothing to draw.
const SvgTextures::Texture* SvgTextures::get(std::string_view name, float w, float h) {
  Decision d = decide(name, w, h);
  if (d.job && budget_ > 0) {
    // Made by prepare() within its budget; until then, what is good enough (else nothing:
    // the frame that draws it is held).
    if (d.meanwhile) d.meanwhile->lastUsed = frame_;
    return d.meanwhile ? &d.meanwhile->tex : nullptr;
  }
  if (d.job) {
    std::vector<Job> jobs{*d.job};
    run(jobs);
    d = decide(name, w, h);
  }
  return d.ready ? &d.ready->tex : nullptr;
}

// Collects the jobs of all the draws into one run(), so that the threads share the pieces of every
// picture at once; `atOnce` does this despite a budget. Draws that lead to the same sprite and key
// give one job, or the picture would be rasterised twice.
bool SvgTextures::prepare(const std::vector<Want>& draws, bool atOnce) {
  if (budget_ > 0 && !atOnce) return prepareWithin(draws);
  std::vector<Job> jobs;
  for (const Want& want : draws) {
    Decision d = decide(want.name, want.w, want.h);
    if (!d.job) continue;
    bool known = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
      return j.name == d.job->name && j.key == d.job->key;
    });
    if (!known) jobs.push_back(std::move(*d.job));
  }
  if (!jobs.empty()) run(jobs);
  return true;
}

// Zero, negative and NaN all become 0, which means no limit: prepare() then makes everything at
// once. With an empty clock, prepareWithin() reads SDL's performance counter.
void SvgTextures::setFrameBudget(double seconds, std::function<double()> clock) {
  budget_ = seconds > 0 ? seconds : 0;
  clock_ = std::move(clock);
}

namespace {

// Marks an opaque texture (its user data), so the backend can tell without a table.
char opaqueMark;

// Whether every pixel of a 32-bit picture in `format` has full alpha.
bool allOpaque(const void* pixels, int pitch, int w, int h, Uint32 format) {
  int bpp = 0;
  Uint32 r, g, b, a;
  if (!pixels || !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32 || a == 0)
    return false;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    // ANDing a row together keeps the alpha bits only if each pixel has them all: a single alpha
    // of 0xFE clears one. The test comes once per row, so a picture with early transparency is
    // given up early.
    Uint32 all = a;
    for (int x = 0; x < w; ++x) all &= row[x];
    if ((all & a) != a) return false;
  }
  return true;
}

}  // namespace

// The mark is recognised by its address; its value plays no part.
bool SvgTextures::isOpaque(SDL_Texture* texture) {
  return texture && SDL_GetTextureUserData(texture) == &opaqueMark;
}

// Swaps a texture in the opaque format for a copy in textureFormat_. The copy goes into the same
// entry, so `t` stays a valid pointer; on failure `t` comes back with its old texture.
const SvgTextures::Texture* SvgTextures::withAlpha(std::string_view name, const Texture* t) {
  Uint32 format = 0;
  if (!t || !t->texture || !opaqueFormat_ ||
      SDL_QueryTexture(t->texture, &format, nullptr, nullptr, nullptr) != 0 ||
      format != opaqueFormat_)
    return t;
  auto& sizes = sprite(name).sizes;
  // The table entry is looked up by address, so `t` has to be the pointer get() gave for this
  // sprite, not a copy of the struct.
  auto found = std::find_if(sizes.begin(), sizes.end(),
                            [&](const auto& entry) { return &entry.second.tex == t; });
  if (found == sizes.end()) return t;
  Texture& tex = found->second.tex;
  int bpp = 0;
  Uint32 r, g, b, a;
  SDL_PixelFormatEnumToMasks(textureFormat_, &bpp, &r, &g, &b, &a);
  SDL_Texture* alpha =
      SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, tex.w, tex.h);
  void *from = nullptr, *to = nullptr;
  int fromPitch = 0, toPitch = 0;
  bool locked = SDL_LockTexture(tex.texture, nullptr, &from, &fromPitch) == 0;
  if (alpha && locked && SDL_LockTexture(alpha, nullptr, &to, &toPitch) == 0) {
    // The colour bytes as they are, the byte SDL ignores made full alpha.
    for (int y = 0; y < tex.h; ++y) {
      const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) +
                                                       static_cast<std::ptrdiff_t>(y) * fromPitch);
      auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) +
                                            static_cast<std::ptrdiff_t>(y) * toPitch);
      for (int x = 0; x < tex.w; ++x) out[x] = in[x] | a;
    }
    SDL_UnlockTexture(alpha);
  } else if (alpha) {
    SDL_DestroyTexture(alpha);
    alpha = nullptr;
  }
  if (locked) SDL_UnlockTexture(tex.texture);
  if (!alpha) return t;
  // The old texture goes only now that its copy is complete. The new one is still fully opaque and
  // so keeps the mark.
  SDL_DestroyTexture(tex.texture);
  tex.texture = alpha;
  tex.serial = nextTextureSerial();
  SDL_SetTextureBlendMode(alpha, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(alpha, SDL_ScaleModeLinear);
  SDL_SetTextureUserData(alpha, &opaqueMark);
  return &tex;
}

RasterPlan SvgTextures::planFor(const Job& job, int maxBands) {
  // One request per job: a size whose fit (SDL_image keeps the aspect) covers w × h.
  Sprite& s = sprite(job.name);
  // With aspect 2, a 100 × 100 job asks for 200 × 100: fitted at its own shape, the picture then
  // covers both sides.
  float wantW = job.w, wantH = job.h;
  if (s.aspect > 0) {
    wantW = std::max(job.w, job.h * s.aspect);
    wantH = std::max(job.h, job.w / s.aspect);
  }
  // Both sides shrink by the same factor, so a request cut to kMaxSide keeps its shape.
  float shrink = std::min(1.f, kMaxSide / std::max(wantW, wantH));
  int reqW = std::max(1, static_cast<int>(std::ceil(wantW * shrink)));
  int reqH = std::max(1, static_cast<int>(std::ceil(wantH * shrink)));
  // prepareWithin() passes 0. It can look at the clock only between pieces, so the band limit
  // grows with the height to keep each piece short.
  if (maxBands == 0) maxBands = std::max(4, reqH / kSliceRows);
  return planRaster(s.svg, reqW, reqH, maxBands);
}

// Takes over the surface: it is freed once converted and returned as it was if the conversion
// fails. Null passes through, so a failed join needs no check first.
SDL_Surface* SvgTextures::inTextureFormat(SDL_Surface* surface) const {
  // In the renderer's own pixel format, making the texture is a plain copy.
  if (surface && textureFormat_ && surface->format->format != textureFormat_) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, textureFormat_, 0);
    if (converted) {
      SDL_FreeSurface(surface);
      surface = converted;
    }
  }
  return surface;
}

// Renderer and texture calls stay on the calling thread; the workers handle surfaces and locked
// pixel memory. The order is: plan, draw bands while the textures are being made, finish those
// textures, join what has none, then store.
void SvgTextures::run(std::vector<Job>& jobs) {
  struct Work {
    RasterPlan plan;
    std::vector<SDL_Surface*> pieces;
    // Bands go straight into a locked texture (no joined copy, no converted copy: a
    // full-screen background would otherwise be held four times over at once).
    Streamed out;
    bool cached = false;  // read from the raster cache instead of drawn
    // Atomic because several workers can fail bands of the same job at the same time.
    std::atomic<bool> failed{false};
    // SDL's reasons, from the threads that met them: per piece, then joining them.
    std::vector<std::string> whyNot;
    std::string joinWhyNot;
    std::string reason() const {
      for (const std::string& why : whyNot)
        if (!why.empty()) return why;
      return joinWhyNot;
    }
  };
  // Sized once and not grown: an atomic cannot be moved, and the workers hold references to these
  // elements.
  std::vector<Work> work(jobs.size());
  struct Piece {
    std::size_t job, index;
  };
  std::vector<Piece> pieces;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    Sprite& s = sprite(jobs[j].name);
    Work& w = work[j];
    w.plan = planFor(jobs[j], std::max(2 * threads_, 4));
    w.pieces.assign(w.plan.pieces(), nullptr);
    w.whyNot.assign(w.plan.pieces(), {});
    // Only banded pictures use the cache, since load() fills a locked texture and whole pictures
    // have none. A cached job queues no pieces.
    w.cached = cache_ && !w.plan.bands.empty() && textureFormat_ &&
               cache_->has(s.svg, w.plan.width, w.plan.height, textureFormat_);
    if (!w.cached)
      for (std::size_t i = 0; i < w.plan.pieces(); ++i) pieces.push_back({j, i});
  }
  // Largest first, so the long ones do not start last.
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
    auto area = [&](const Piece& p) {
      const RasterPlan& plan = work[p.job].plan;
      return plan.bands.empty()
                 ? static_cast<long>(plan.width) * plan.height
                 : static_cast<long>(plan.width) * (plan.rows[p.index + 1] - plan.rows[p.index]);
    };
    return area(a) > area(b);
  });
  // The bands start at once; their textures are made meanwhile on this thread (a full-screen
  // one takes ~3 ms, SDL clearing its pixels), and each band waits for its texture only
  // to write into it.
  std::latch texturesReady(1);
  Background pool([&] {
    runParallel(pieces.size(), threads_, [&](std::size_t k) {
      const Piece& p = pieces[k];
      Work& w = work[p.job];
      SDL_Surface* piece = rasterisePiece(w.plan, p.index, &w.whyNot[p.index]);
      // Whole pictures need not wait, as the loop that locks textures skips them and leaves their
      // `out` alone.
      if (!w.plan.bands.empty()) texturesReady.wait();
      if (!w.out.texture) {
        w.pieces[p.index] = piece;
        return;
      }
      // Bands write separate rows, so they need no lock between them. A band that could not be
      // drawn is null here, which writeBand() answers with false.
      if (!writeBand(w.plan, p.index, piece, w.out.pixels, w.out.pitch, textureFormat_))
        w.failed = true;
      if (piece) SDL_FreeSurface(piece);
    });
  });
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    Work& w = work[j];
    if (w.plan.bands.empty()) continue;
    // Without a texture a drawn job is still fine, because the workers keep its pieces for
    // joining. A cached job has no pieces, so it is marked failed below.
    lockStreamed(w.out, w.plan.width, w.plan.height);
    // A kept picture is read while the others are drawn; one that cannot be read is drawn.
    if (w.cached &&
        (!w.out.texture || !cache_->load(sprite(jobs[j].name).svg, w.plan.width, w.plan.height,
                                         textureFormat_, w.out.pixels, w.out.pitch)))
      w.failed = true;
  }
  // Workers with bands block until this, so it has to come before the join and be reached whatever
  // happened to the textures.
  texturesReady.count_down();
  pool.join();
  rasterCount_ += jobs.size();
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    Work& w = work[j];
    if (!w.out.texture && !w.failed) continue;
    const std::string& svg = sprite(jobs[j].name).svg;
    if (w.out.texture && !w.failed && !finishStreamed(w.out, svg, w.plan, w.cached))
      w.failed = true;
    if (w.failed) {
      // Drawn again the plain way below.
      discard(w.out);
      // A limit of one band gives a plan drawn whole. No surface is lost when `pieces` is
      // replaced: a failed job's bands were freed after writing, or it was a cached one with none.
      w.plan = planRaster(svg, w.plan.width, w.plan.height, 1);
      w.whyNot.assign(1, {});
      w.pieces.assign(1, rasterisePiece(w.plan, 0, &w.whyNot[0]));
    }
  }
  // Joined and put in the renderer's own pixel format on the threads too.
  std::vector<SDL_Surface*> done(jobs.size(), nullptr);
  runParallel(jobs.size(), threads_, [&](std::size_t j) {
    if (work[j].out.texture) return;
    done[j] = joinPieces(work[j].plan, work[j].pieces);
    if (!done[j]) work[j].joinWhyNot = SDL_GetError();
    done[j] = inTextureFormat(done[j]);
  });
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (work[j].out.texture)
      store(sprite(jobs[j].name), jobs[j], work[j].out.texture, work[j].plan.width,
            work[j].plan.height, work[j].out.opaque);
    else
      keep(sprite(jobs[j].name), jobs[j], done[j], done[j] ? std::string() : work[j].reason());
  }
}

// Tries the opaque format first, on a guess, as the picture's alpha is not known until it is
// drawn; finishStreamed() corrects a wrong guess. `out` is overwritten, so it must hold no texture
// on entry.
bool SvgTextures::lockStreamed(Streamed& out, int w, int h) {
  out = {};
  if (!textureFormat_) return false;
  out.texture = opaqueTexture(w, h);
  out.inOpaqueFormat = out.texture != nullptr;
  if (!out.texture)
    out.texture = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (out.texture && SDL_LockTexture(out.texture, nullptr, &out.pixels, &out.pitch) != 0) {
    SDL_DestroyTexture(out.texture);
    out.texture = nullptr;
  }
  return out.texture != nullptr;
}

// For textures still locked. One handed to store() belongs to its entry and must not come here.
void SvgTextures::discard(Streamed& out) {
  if (!out.texture) return;
  SDL_UnlockTexture(out.texture);
  SDL_DestroyTexture(out.texture);
  out.texture = nullptr;
}

// Saving and the alpha check need the locked pixels, so both come before the unlock. On success
// the texture is unlocked and ready to store; on failure it is destroyed and `out.texture` is
// null, which makes a later discard() do nothing.
bool SvgTextures::finishStreamed(Streamed& out, const std::string& svg, const RasterPlan& plan,
                                 bool fromCache) {
  if (!fromCache && cache_)
    cache_->save(svg, plan.width, plan.height, textureFormat_, out.pixels, out.pitch);
  // Checked as textureFormat_ even in an opaque texture: the bands were written in that format,
  // alpha byte included.
  out.opaque = allOpaque(out.pixels, out.pitch, plan.width, plan.height, textureFormat_);
  SDL_Texture* alpha = nullptr;
  bool ok = true;
  if (out.inOpaqueFormat && !out.opaque) {
    // Not opaque after all: its bytes go to a texture with alpha while they are held.
    alpha = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, plan.width,
                              plan.height);
    if (alpha && SDL_UpdateTexture(alpha, nullptr, out.pixels, out.pitch) != 0) {
      SDL_DestroyTexture(alpha);
      alpha = nullptr;
    }
    ok = alpha != nullptr;
  }
  SDL_UnlockTexture(out.texture);
  if (alpha) {
    SDL_DestroyTexture(out.texture);
    out.texture = alpha;
  }
  if (!ok) {
    SDL_DestroyTexture(out.texture);
    out.texture = nullptr;
  }
  return ok;
}

// For plans without bands: it draws piece 0 alone, and joinPieces() gives null for a banded plan
// with one piece.
void SvgTextures::makeWhole(const Job& job, const RasterPlan& plan) {
  std::string whyNot;
  std::vector<SDL_Surface*> pieces{rasterisePiece(plan, 0, &whyNot)};
  SDL_Surface* done = joinPieces(plan, pieces);
  if (!done && whyNot.empty()) whyNot = SDL_GetError();
  keep(sprite(job.name), job, inTextureFormat(done), done ? std::string() : whyNot);
}

// Returns whether each draw has something to show, be it exact or scaled. Unfinished pictures wait
// in slices_ for the next call.
bool SvgTextures::prepareWithin(const std::vector<Want>& draws) {
  auto now = [this] {
    if (clock_) return clock_();
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  };
  const double start = now();
  piecesMade_ = 0;
  // This frame's pictures to make, in the order it draws them (the background first);
  // those begun for an earlier frame and not wanted now are dropped.
  std::vector<Slice> wanted;
  for (const Want& want : draws) {
    Decision d = decide(want.name, want.w, want.h);
    if (!d.job) continue;
    auto same = [&](const Slice& slice) {
      return slice.job.name == d.job->name && slice.job.key == d.job->key;
    };
    if (std::any_of(wanted.begin(), wanted.end(), same)) continue;
    // Moving the slice over keeps the bands it has so far. It is matched by name and key, so a
    // picture now wanted under another key starts afresh.
    if (auto begun = std::find_if(slices_.begin(), slices_.end(), same); begun != slices_.end()) {
      wanted.push_back(std::move(*begun));
      slices_.erase(begun);
      continue;
    }
    Slice& slice = wanted.emplace_back();
    slice.job = std::move(*d.job);
    slice.plan = planFor(slice.job, 0);
    slice.fromCache = cache_ && !slice.plan.bands.empty() && textureFormat_ &&
                      cache_->has(sprite(slice.job.name).svg, slice.plan.width, slice.plan.height,
                                  textureFormat_);
  }
  for (Slice& slice : slices_) discard(slice.out);
  slices_ = std::move(wanted);
  // At least one piece, so that every frame gets on.
  while (!slices_.empty() && (piecesMade_ == 0 || now() - start < budget_)) {
    ++piecesMade_;
    if (advance(slices_.front())) slices_.erase(slices_.begin());
  }
  for (const Want& want : draws) {
    // Asked afresh, since the pieces just made may have completed some jobs. A draw with a scaled
    // texture to use meanwhile does not hold the frame.
    Decision d = decide(want.name, want.w, want.h);
    if (d.job && !d.meanwhile) return false;
  }
  return true;
}

// Does one step: a whole picture, a read from the cache, or a single band. True means the slice is
// finished, whether through its bands or through the plain fallback.
bool SvgTextures::advance(Slice& slice) {
  const RasterPlan& plan = slice.plan;
  if (plan.bands.empty()) {
    ++rasterCount_;
    makeWhole(slice.job, plan);
    return true;
  }
  const std::string& svg = sprite(slice.job.name).svg;
  // Locked at the slice's first step and kept locked from frame to frame until it is finished or
  // discarded.
  bool failed = !slice.out.texture && !lockStreamed(slice.out, plan.width, plan.height);
  if (!failed && slice.fromCache) {
    failed = !cache_->load(svg, plan.width, plan.height, textureFormat_, slice.out.pixels,
                           slice.out.pitch);
    // The cache gives the whole picture in one step, so no band is left to draw.
    slice.next = plan.pieces();
  } else if (!failed) {
    SDL_Surface* piece = rasterisePiece(plan, slice.next++);
    failed =
        !writeBand(plan, slice.next - 1, piece, slice.out.pixels, slice.out.pitch, textureFormat_);
    if (piece) SDL_FreeSurface(piece);
  }
  if (!failed && slice.next < plan.pieces()) return false;
  ++rasterCount_;
  if (!failed && finishStreamed(slice.out, svg, plan, slice.fromCache)) {
    store(sprite(slice.job.name), slice.job, slice.out.texture, plan.width, plan.height,
          slice.out.opaque);
    // The sprite's entry owns the texture now, so the slice lets go of it.
    slice.out = {};
    return true;
  }
  // Drawn again the plain way, at once.
  discard(slice.out);
  makeWhole(slice.job, planRaster(svg, plan.width, plan.height, 1));
  return true;
}

// Takes over the surface and frees it on each path. A picture that cannot be drawn has its
// sprite's SVG replaced by the missing-sprite art, so sizes made later show that as well.
SvgTextures::Entry* SvgTextures::keep(Sprite& s, const Job& job, SDL_Surface* surface,
                                      const std::string& whyNot) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    if (surface) SDL_FreeSurface(surface);
    log::error("cannot rasterise sprite '" + job.name +
               "': " + (whyNot.empty() ? std::string(SDL_GetError()) : whyNot));
    s.svg = art::missingSpriteSvg();
    s.aspect = 1;
    surface = rasteriseSvg(s.svg, job.key.w, job.key.h, 1);
    // Leaves an entry without a texture, which decide() then finds instead of asking for the job
    // again.
    if (!surface) return &s.sizes[job.key];
  }
  if (s.aspect <= 0) {
    // The sprite's shape is known now: make the covering size if this one falls short.
    s.aspect = static_cast<float>(surface->w) / surface->h;
    // With the shape unknown, a 100 × 100 job for a 2:1 picture comes out 100 × 50. As 50 + 1 <
    // 100 it is run again, now asking for 200 × 100. The 1 forgives rounding, and the aspect set
    // above keeps this from repeating.
    if (surface->w + 1 < job.w || surface->h + 1 < job.h) {
      SDL_FreeSurface(surface);
      std::vector<Job> again{job};
      run(again);
      return &s.sizes[job.key];
    }
  }
  int w = surface->w, h = surface->h;
  bool opaque = false;
  SDL_Texture* texture = nullptr;
  if (SDL_LockSurface(surface) == 0) {
    opaque = allOpaque(surface->pixels, surface->pitch, w, h, surface->format->format);
    // Uploaded directly only when the surface is in textureFormat_, whose colour bytes the opaque
    // format shares. Otherwise, or if the upload fails, SDL makes the texture from the surface
    // below.
    if (opaque && surface->format->format == textureFormat_ && (texture = opaqueTexture(w, h)) &&
        SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
    }
    SDL_UnlockSurface(surface);
  }
  if (!texture) texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return store(s, job, texture, w, h, opaque);
}

// Takes over the texture, replacing any the key had. w and h are the picture's real size, which
// can differ from the key, and decide() measures cover by them.
SvgTextures::Entry* SvgTextures::store(Sprite& s, const Job& job, SDL_Texture* texture, int w,
                                       int h, bool opaque) {
  Entry& e = s.sizes[job.key];
  release(e);
  e.tex.texture = texture;
  e.tex.w = w;
  e.tex.h = h;
  // SDL may give a new texture the address of a destroyed one, so the pointer alone does not show
  // that the picture changed.
  e.tex.serial = nextTextureSerial();
  e.lastUsed = frame_;
  if (e.tex.texture) {
    SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex.texture, SDL_ScaleModeLinear);
    if (opaque) SDL_SetTextureUserData(e.tex.texture, &opaqueMark);
  } else {
    log::error("cannot make a texture for sprite '" + job.name + "': " + SDL_GetError());
  }
  s.wanted.erase(job.key);
  return &e;
}

void SvgTextures::endFrame() {
  ++frame_;
  // Looks for stale sizes every 30th frame: an entry last used in frame F goes at the first
  // multiple of 30 above F + kUnusedFrames. Pointers from get() to that entry end with it.
  if (frame_ % 30 != 0) return;
  for (auto& [name, s] : sprites_) {
    for (auto it = s.sizes.begin(); it != s.sizes.end();) {
      if (it->second.lastUsed + kUnusedFrames < frame_) {
        release(it->second);
        it = s.sizes.erase(it);
      } else {
        ++it;
      }
    }
    // A streak is already broken after one missed frame, so nothing is lost by erasing these.
    std::erase_if(s.wanted, [&](const auto& kv) { return kv.second.lastFrame + 2 < frame_; });
  }
}

std::size_t SvgTextures::textureCount() const {
  std::size_t n = 0;
  for (auto& [name, s] : sprites_) n += s.sizes.size();
  return n;
}

// Counts four bytes a pixel, so 100 × 50 makes 20,000. Pictures still being made in slices_ are
// not included.
std::size_t SvgTextures::bytes() const {
  std::size_t n = 0;
  for (auto& [name, s] : sprites_)
    for (auto& [key, e] : s.sizes) n += static_cast<std::size_t>(e.tex.w) * e.tex.h * 4;
  return n;
}

}  // namespace hw
