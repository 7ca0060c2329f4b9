// Banded SVG rasterisation; the pieces run on the workers of workers.h.
#include "engine/render/svg_raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/workers.h"

namespace hw {
namespace {

// Bands are only worth their threads above this many pixels: nanosvg's cost grows with
// shapes × rows, so even a 380 × 280 logo of many shapes takes ~6 ms in one piece.
constexpr long kBandedArea = 100'000;
constexpr int kMinBandRows = 48;
constexpr int kOverlapRows = 2;

struct RootTag {
  std::size_t begin = 0, end = 0;  // "<svg" .. just past ">"
};

std::optional<RootTag> rootTag(std::string_view svg) {
  std::size_t at = svg.find("<svg");
  while (at != std::string_view::npos && at + 4 < svg.size() &&
         !(svg[at + 4] == ' ' || svg[at + 4] == '\n' || svg[at + 4] == '\t' || svg[at + 4] == '\r'))
    at = svg.find("<svg", at + 4);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t close = svg.find('>', at);
  if (close == std::string_view::npos) return std::nullopt;
  return RootTag{at, close + 1};
}

// The value of attribute `name` in the tag text; none when absent.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t');
    std::size_t eq = at + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
    std::size_t quote = eq + 1;
    while (quote < tag.size() && tag[quote] == ' ') ++quote;
    if (quote >= tag.size() || (tag[quote] != '"' && tag[quote] != '\'')) return std::nullopt;
    std::size_t endQuote = tag.find(tag[quote], quote + 1);
    if (endQuote == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(quote + 1, endQuote - quote - 1));
  }
  return std::nullopt;
}

// "120", "120px" → 120; anything else (%, mm, em) → none.
std::optional<float> pixels(const std::string& text) {
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || !(v > 0)) return std::nullopt;
  std::string rest(end);
  if (!rest.empty() && rest != "px") return std::nullopt;
  return v;
}

// Removes attribute `name` (and the blank before it) from the tag text.
void dropAttribute(std::string& tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !(tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t')) continue;
    std::size_t eq = tag.find('=', at);
    if (eq == std::string::npos) return;
    std::size_t quote = tag.find_first_of("\"'", eq);
    if (quote == std::string::npos) return;
    std::size_t endQuote = tag.find(tag[quote], quote + 1);
    if (endQuote == std::string::npos) return;
    tag.erase(at - 1, endQuote + 1 - (at - 1));
    return;
  }
}

std::string number(float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A length that nanosvg reads as the same number above 0: a number, then a unit of letters
// or "%" or nothing.
bool positiveLength(const std::string& v) {
  char* end = nullptr;
  float n = std::strtof(v.c_str(), &end);
  if (end == v.c_str() || !(n > 0)) return false;
  return std::all_of(static_cast<const char*>(end), v.c_str() + v.size(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '%';
  });
}

// Whether every <svg> element gives the size it sets above 0, and the first one gives a size
// (a viewBox, or a width and a height), in tags of plain name="value" pairs. nanosvg makes a
// picture of size 0 of anything else (a negative size, "abc", a broken tag, a style that sets
// a size, a NUL before the size, no size and nothing drawn), and SDL_image then leaks it.
bool declaresASize(std::string_view svg) {
  // nanosvg reads a C string: what follows a NUL is not seen.
  if (svg.find('\0') != std::string_view::npos) return false;
  bool first = true;
  for (std::size_t at = svg.find("<svg"); at != std::string_view::npos;
       at = svg.find("<svg", at + 4)) {
    if (at + 4 >= svg.size()) return false;
    const char next = svg[at + 4];
    if (!(std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/')) continue;
    std::size_t close = svg.find('>', at);
    if (close == std::string_view::npos) return false;
    std::string_view rest = svg.substr(at + 4, close - at - 4);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::optional<std::string> w, h, box;
    while (true) {
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
      if (rest.empty()) break;
      std::size_t eq = rest.find('=');
      if (eq == std::string_view::npos || eq + 1 >= rest.size()) return false;
      std::string_view name = rest.substr(0, eq);
      const char quote = rest[eq + 1];
      std::size_t endQuote = rest.find(quote, eq + 2);
      if ((quote != '"' && quote != '\'') || endQuote == std::string_view::npos ||
          std::any_of(name.begin(), name.end(),
                      [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return false;
      std::string value(rest.substr(eq + 2, endQuote - eq - 2));
      if (name == "width") w = value;
      if (name == "height") h = value;
      if (name == "viewBox") box = value;
      if (name == "style" &&
          (value.find("width") != std::string::npos || value.find("height") != std::string::npos))
        return false;
      rest.remove_prefix(endQuote + 1);
    }
    if ((w && !positiveLength(*w)) || (h && !positiveLength(*h))) return false;
    if (box) {
      for (char& c : *box)
        if (c == ',') c = ' ';
      float x = 0, y = 0, bw = 0, bh = 0;
      if (std::sscanf(box->c_str(), "%f %f %f %f", &x, &y, &bw, &bh) != 4 || !(bw > 0 && bh > 0))
        return false;
    }
    if (first && !box && !(w && h)) return false;
    first = false;
  }
  return !first;
}

SDL_Surface* rasteriseWhole(const std::string& svg, int width, int height) {
  // SDL_image leaks its parse of a text that holds no picture, and of one of size 0; such
  // texts are refused here.
  auto root = rootTag(svg);
  if (!root) {
    SDL_SetError("no <svg> element");
    return nullptr;
  }
  if (!declaresASize(svg)) {
    SDL_SetError("the <svg> element gives no size above 0 (a viewBox, or a width and height)");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

}  // namespace

std::optional<SvgFrame> svgFrame(std::string_view svg) {
  auto root = rootTag(svg);
  if (!root) return std::nullopt;
  std::string_view tag = svg.substr(root->begin, root->end - root->begin);
  SvgFrame f;
  auto w = attribute(tag, "width"), h = attribute(tag, "height");
  auto box = attribute(tag, "viewBox");
  if (box) {
    for (char& c : *box)
      if (c == ',') c = ' ';
    if (std::sscanf(box->c_str(), "%f %f %f %f", &f.viewX, &f.viewY, &f.viewW, &f.viewH) != 4 ||
        !(f.viewW > 0 && f.viewH > 0))
      return std::nullopt;
  }
  auto pw = w ? pixels(*w) : std::nullopt, ph = h ? pixels(*h) : std::nullopt;
  if ((w && !pw) || (h && !ph)) return std::nullopt;
  if (!box && !(pw && ph)) return std::nullopt;
  f.width = pw ? *pw : f.viewW;
  f.height = ph ? *ph : f.viewH;
  if (!box) {
    f.viewW = f.width;
    f.viewH = f.height;
  }
  return f;
}

std::optional<std::string> svgBand(std::string_view svg, const SvgFrame& f, float scale, int y0,
                                   int y1) {
  // Only a plain mapping of the viewBox onto the size can be cut (no letterboxing).
  if (!(scale > 0) || y1 <= y0 ||
      std::abs(f.width / f.height - f.viewW / f.viewH) > 1e-3f * (f.width / f.height))
    return std::nullopt;
  auto root = rootTag(svg);
  if (!root) return std::nullopt;
  std::string tag(svg.substr(root->begin, root->end - root->begin));
  for (std::string_view name : {"width", "height", "viewBox", "preserveAspectRatio"})
    dropAttribute(tag, name);
  const float unitsPerPixel = f.viewH / (f.height * scale);
  const float bandHeight = (y1 - y0) / scale;  // in px of the SVG's own size
  std::string attrs = " width=\"" + number(f.width) + "\" height=\"" + number(bandHeight) +
                      "\" viewBox=\"" + number(f.viewX) + " " +
                      number(f.viewY + y0 * unitsPerPixel) + " " + number(f.viewW) + " " +
                      number((y1 - y0) * unitsPerPixel) + "\" preserveAspectRatio=\"none\"";
  tag.insert(4, attrs);
  return std::string(svg.substr(0, root->begin)) + tag + std::string(svg.substr(root->end));
}

RasterPlan planRaster(const std::string& svg, int width, int height, int maxBands) {
  RasterPlan plan;
  plan.width = width;
  plan.height = height;
  auto frame = svgFrame(svg);
  if (!frame || maxBands < 2 || static_cast<long>(width) * height < kBandedArea) {
    plan.whole = svg;
    return plan;
  }
  // SDL_image fits the picture in width × height; bands are cut from that same fit, each
  // asked for by width alone so that every band gets exactly the same scale.
  float scale = std::min(width / frame->width, height / frame->height);
  int bandWidth = std::max(1, static_cast<int>(std::floor(frame->width * scale)));
  scale = static_cast<float>(bandWidth) / frame->width;
  int fullHeight = std::max(1, static_cast<int>(std::lround(frame->height * scale)));
  int bands = std::clamp(fullHeight / kMinBandRows, 1, maxBands);
  if (bands < 2) {
    plan.whole = svg;
    return plan;
  }
  plan.rows.resize(bands + 1);
  for (int i = 0; i <= bands; ++i) plan.rows[i] = fullHeight * i / bands;
  // Each band is drawn two rows larger on both sides: nanosvg gives transparent pixels the
  // colour of their neighbours (no dark fringes when scaled), which a band's edge rows lack
  // (it skips the row above for the second row, too).
  for (int i = 0; i < bands; ++i) {
    int top = std::max(0, plan.rows[i] - kOverlapRows);
    int bottom = std::min(fullHeight, plan.rows[i + 1] + kOverlapRows);
    auto band = svgBand(svg, *frame, scale, top, bottom);
    if (!band) {
      plan.bands.clear();
      plan.rows.clear();
      plan.whole = svg;
      return plan;
    }
    plan.bands.push_back(std::move(*band));
  }
  plan.width = bandWidth;
  plan.height = fullHeight;
  return plan;
}

SDL_Surface* rasterisePiece(const RasterPlan& plan, std::size_t i, std::string* whyNot) {
  SDL_Surface* s = plan.bands.empty() ? rasteriseWhole(plan.whole, plan.width, plan.height)
                                      : rasteriseWhole(plan.bands[i], plan.width, 1 << 20);
  if (!s && whyNot) *whyNot = SDL_GetError();
  return s;
}

bool writeBand(const RasterPlan& plan, std::size_t i, const SDL_Surface* p, void* pixels, int pitch,
               std::uint32_t format) {
  if (plan.bands.empty() || !p || i + 1 >= plan.rows.size()) return false;
  int top = std::max(0, plan.rows[i] - kOverlapRows);
  int width = std::min(p->w, plan.width);
  for (int y = plan.rows[i]; y < plan.rows[i + 1]; ++y) {
    // A band a row short (rounding) repeats its last row rather than leave a gap.
    int from = std::min(y - top, p->h - 1);
    if (SDL_ConvertPixels(
            width, 1, p->format->format,
            static_cast<const char*>(p->pixels) + static_cast<std::ptrdiff_t>(from) * p->pitch,
            p->pitch, format, static_cast<char*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
            pitch) != 0)
      return false;
  }
  return true;
}

SDL_Surface* joinPieces(const RasterPlan& plan, std::vector<SDL_Surface*>& pieces) {
  SDL_Surface* out = nullptr;
  bool complete = pieces.size() == plan.pieces() &&
                  std::all_of(pieces.begin(), pieces.end(), [](SDL_Surface* p) { return p; });
  if (complete && plan.bands.empty()) {
    out = pieces[0];
    pieces[0] = nullptr;
  } else if (complete) {
    out =
        SDL_CreateRGBSurfaceWithFormat(0, pieces[0]->w, plan.height, 32, pieces[0]->format->format);
    for (std::size_t i = 0; out && i < pieces.size(); ++i)
      if (!writeBand(plan, i, pieces[i], out->pixels, out->pitch, out->format->format)) {
        SDL_FreeSurface(out);
        out = nullptr;
      }
  }
  for (SDL_Surface*& p : pieces)
    if (p) SDL_FreeSurface(p);
  pieces.clear();
  return out;
}

SDL_Surface* rasteriseSvg(const std::string& svg, int width, int height, int threads) {
  // Twice as many bands as threads evens out bands of unequal cost; one thread: no bands.
  RasterPlan plan = planRaster(svg, width, height, threads > 1 ? 2 * threads : 1);
  std::vector<SDL_Surface*> pieces(plan.pieces(), nullptr);
  runParallel(pieces.size(), threads, [&](std::size_t i) { pieces[i] = rasterisePiece(plan, i); });
  SDL_Surface* out = joinPieces(plan, pieces);
  return out ? out : rasteriseWhole(svg, width, height);
}

std::optional<Picture> rasteriseSvgPicture(const std::string& svg, int width, int height,
                                           int threads) {
  SDL_Surface* s = rasteriseSvg(svg, width, height, threads);
  if (!s) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return std::nullopt;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(
        &p.rgba[static_cast<std::size_t>(y) * p.width],
        static_cast<const char*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
        static_cast<std::size_t>(p.width) * 4);
  SDL_FreeSurface(rgba);
  return p;
}

}  // namespace hw
