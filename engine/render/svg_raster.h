// Rasterising SVG text with SDL2_image; large pictures are cut into horizontal bands that
// can be drawn on several threads (a full-screen background takes ~40 ms on one core), then
// joined. Each band is the SVG with its root element's viewBox narrowed to the band's rows;
// nanosvg computes coverage row by row, so the bands join without seams.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/picture.h"

struct SDL_Surface;

namespace hw {

// The root <svg> element's size (width, height in px) and viewBox.
struct SvgFrame {
  float width = 0, height = 0;
  float viewX = 0, viewY = 0, viewW = 0, viewH = 0;
};
// None when the root element is missing or its size is not plain numbers (or px).
std::optional<SvgFrame> svgFrame(std::string_view svg);

// The same SVG showing only rows y0..y1 (in pixels at `scale`) of its picture: the root
// element's height and viewBox cut down to that band. None when `frame` cannot be cut.
std::optional<std::string> svgBand(std::string_view svg, const SvgFrame& frame, float scale, int y0,
                                   int y1);

// How to make what IMG_LoadSizedSVG_RW(svg, width, height) makes (the picture fitted in
// width × height): whole, or as bands.
struct RasterPlan {
  std::string whole;               // the SVG when it is drawn in one piece
  std::vector<std::string> bands;  // else the band SVGs (each two rows larger on both sides)
  std::vector<int> rows;           // band i gives rows[i]..rows[i+1] of the picture
  int width = 0, height = 0;       // the request for `whole`; the band width and full height
  std::size_t pieces() const { return bands.empty() ? 1 : bands.size(); }
};
// At most `maxBands` bands, and only for large pictures.
RasterPlan planRaster(const std::string& svg, int width, int height, int maxBands);
// Piece i of the plan (thread-safe); null on failure, with SDL's reason in `whyNot` if given
// (SDL keeps errors per thread, so a worker's reason is lost unless it is passed back).
SDL_Surface* rasterisePiece(const RasterPlan& plan, std::size_t i, std::string* whyNot = nullptr);
// Writes band i's rows of the picture from its piece into `pixels` (the whole picture,
// `pitch` bytes a row, in `format`), converting as it goes. False when it cannot.
bool writeBand(const RasterPlan& plan, std::size_t i, const SDL_Surface* piece, void* pixels,
               int pitch, std::uint32_t format);
// The picture from its pieces (which it frees); null when a piece is missing.
SDL_Surface* joinPieces(const RasterPlan& plan, std::vector<SDL_Surface*>& pieces);

// Plans, draws the pieces on up to `threads` threads, joins. Null on failure.
SDL_Surface* rasteriseSvg(const std::string& svg, int width, int height, int threads);

// The same, as a picture (0xRRGGBBAA), for tests and tools; none on failure.
std::optional<Picture> rasteriseSvgPicture(const std::string& svg, int width, int height,
                                           int threads);

}  // namespace hw
