// svg_preview: rasterises sprites with SDL2_image (the game's own SVG path) into contact sheets,
// reference-screen layouts, or a pass/fail render check.
//
//   svg_preview [--cell N] [--cols C] [--tint RRGGBBAA] [--bg RRGGBB] -o SHEET.png IN...
//   svg_preview --layout FILE [--sprites DIR] [--scale S] -o OUT.png
//   svg_preview --check IN...
//
// IN is an .svg file or a folder of them. A layout file holds one placement per line,
// `NAME X Y [SCALE] [tint=RRGGBBAA]`, in reference units (origin at the centre, y up), and an
// optional `canvas W H` line (default 1920 1080); `#` starts a comment.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns the command line into one of three jobs, whose result becomes the exit code: 0 for
// success, 1 when rendering or saving failed, 2 for bad usage or input. All three load sprites
// through `rasterise`, which yields surfaces in one fixed pixel format that the tinting and
// pixel-counting loops index by byte. The sheet and layout jobs then tint each sprite, blit it
// centred on a canvas and save a PNG, while the check only counts visible pixels. A sprite that
// fails to load is reported and counted, and the rest still run.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Rgba {
  Uint8 r = 255, g = 255, b = 255, a = 255;
};

// Six digits get an opaque alpha appended: ff8000 becomes 0xff8000ff, so r 255, g 128, b 0, a 255.
// `out` is left untouched when the text is rejected.
bool parseHex(const std::string& text, Rgba& out) {
  if (text.size() != 6 && text.size() != 8) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (*end != '\0') return false;
  if (text.size() == 6) v = (v << 8) | 0xff;
  out = {Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)};
  return true;
}

// Rasterises at the given box (0, 0 = the SVG's own size); SDL2_image keeps the aspect ratio.
Surface rasterise(const fs::path& file, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
  // The loader does not close the stream, so it is closed here before the result is tested,
  // covering both outcomes.
  SDL_RWclose(rw);
  if (!raw) return nullptr;
  // RGBA32 means bytes in the order R, G, B, A on either endianness, which `applyTint` and
  // `visiblePixels` rely on when they index a pixel.
  Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
  SDL_FreeSurface(raw);
  return s;
}

// Multiplies every pixel by the tint, as the game tints an image by its colour.
void applyTint(SDL_Surface* s, Rgba t) {
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by `pitch`, since a surface may pad its rows beyond four bytes per pixel.
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint8* p = row + x * 4;
      // Integer arithmetic that rounds down: 200 tinted by 128 gives 25600 / 255 = 100. A tint of
      // 255 leaves the channel unchanged.
      p[0] = Uint8(p[0] * t.r / 255);
      p[1] = Uint8(p[1] * t.g / 255);
      p[2] = Uint8(p[2] * t.b / 255);
      p[3] = Uint8(p[3] * t.a / 255);
    }
  }
  SDL_UnlockSurface(s);
}

int visiblePixels(SDL_Surface* s) {
  int n = 0;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    // Alpha must exceed 16 of 255 to count, so a sprite with only a barely perceptible haze is
    // treated as empty.
    for (int x = 0; x < s->w; ++x) n += row[x * 4 + 3] > 16 ? 1 : 0;
  }
  SDL_UnlockSurface(s);
  return n;
}

// Folders are read one level deep and filtered to .svg; a path that is not a folder is passed on
// whatever its extension. The order of the inputs is kept.
std::vector<fs::path> collect(const std::vector<std::string>& inputs) {
  std::vector<fs::path> files;
  for (const auto& in : inputs) {
    if (fs::is_directory(in)) {
      std::vector<fs::path> found;
      for (const auto& e : fs::directory_iterator(in))
        if (e.path().extension() == ".svg") found.push_back(e.path());
      // Directory iteration has no defined order, so sorting keeps the sheet's arrangement the
      // same between runs.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.emplace_back(in);
    }
  }
  return files;
}

// The canvas is always opaque: the alpha of `bg` is ignored.
Surface makeCanvas(int w, int h, Rgba bg, bool checker) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, bg.r, bg.g, bg.b, 255));
  if (checker) {  // a faint checkerboard shows where a sprite is transparent
    Uint32 dark =
        SDL_MapRGBA(s->format, Uint8(bg.r * 0.92), Uint8(bg.g * 0.92), Uint8(bg.b * 0.92), 255);
    // Every other row of squares starts 16 pixels in: y = 0 begins at x = 0, y = 16 at x = 16, y =
    // 32 at 0 again.
    for (int y = 0; y < h; y += 16)
      for (int x = (y / 16 % 2) * 16; x < w; x += 32) {
        SDL_Rect r{x, y, 16, 16};
        SDL_FillRect(s.get(), &r, dark);
      }
  }
  return s;
}

void blitCentred(SDL_Surface* src, SDL_Surface* dst, int cx, int cy) {
  // Blend mode composes the sprite over the canvas by its alpha instead of overwriting the
  // background with transparent pixels.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_Rect r{cx - src->w / 2, cy - src->h / 2, src->w, src->h};
  SDL_BlitSurface(src, nullptr, dst, &r);
}

int check(const std::vector<fs::path>& files) {
  int failures = 0;
  for (const auto& f : files) {
    Surface s = rasterise(f, 0, 0);
    if (!s) {
      std::fprintf(stderr, "%s: SDL2_image could not rasterise it: %s\n", f.string().c_str(),
                   IMG_GetError());
      ++failures;
    } else if (s->w < 2 || s->h < 2 || visiblePixels(s.get()) == 0) {
      std::fprintf(stderr, "%s: rasterises to nothing visible (%dx%d)\n", f.string().c_str(), s->w,
                   s->h);
      ++failures;
    }
  }
  std::printf("%zu sprites checked, %d failed\n", files.size(), failures);
  return failures == 0 ? 0 : 1;
}

int sheet(const std::vector<fs::path>& files, int cell, int cols, Rgba tint, Rgba bg,
          const std::string& out) {
  if (files.empty()) {
    std::fprintf(stderr, "no sprites given\n");
    return 2;
  }
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13);
  // Without the font the sheet is still drawn; names are left out and rows lose the 20 pixels
  // reserved for them.
  const int label = font ? 20 : 0, pad = 8;
  // Fewer files than columns narrow the sheet, so no empty columns are drawn.
  cols = std::min<int>(cols, int(files.size()));
  // Rounds up: 10 files in 4 columns give (10 + 3) / 4 = 3 rows.
  const int rows = int((files.size() + cols - 1) / cols);
  Surface canvas =
      makeCanvas(cols * (cell + pad) + pad, rows * (cell + label + pad) + pad, bg, true);
  int failures = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    // The position comes from the file's index, so a sprite that fails leaves its cell blank and
    // the others keep their places.
    const int x = pad + int(i % cols) * (cell + pad);
    const int y = pad + int(i / cols) * (cell + label + pad);
    Surface s = rasterise(files[i], cell, cell);
    if (!s) {
      std::fprintf(stderr, "%s: not rasterised: %s\n", files[i].string().c_str(), IMG_GetError());
      ++failures;
      continue;
    }
    applyTint(s.get(), tint);
    blitCentred(s.get(), canvas.get(), x + cell / 2, y + cell / 2);
    if (font) {
      SDL_Surface* text = TTF_RenderUTF8_Blended(font, files[i].stem().string().c_str(),
                                                 SDL_Color{40, 30, 50, 255});
      if (text) {
        // A name wider than the cell starts at the cell's left edge and runs over to the right.
        SDL_Rect r{x + std::max(0, (cell - text->w) / 2), y + cell + 2, text->w, text->h};
        SDL_BlitSurface(text, nullptr, canvas.get(), &r);
        SDL_FreeSurface(text);
      }
    }
  }
  if (font) TTF_CloseFont(font);
  if (IMG_SavePNG(canvas.get(), out.c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), IMG_GetError());
    return 1;
  }
  std::printf("%s: %zu sprites\n", out.c_str(), files.size());
  return failures == 0 ? 0 : 1;
}

int layout(const std::string& file, const fs::path& spriteDir, float scale, Rgba bg,
           const std::string& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return 2;
  }
  struct Placement {
    std::string name;
    float x, y, s;
    Rgba tint;
    int line;
  };
  std::vector<Placement> items;
  float cw = 1920, ch = 1080;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // With no `#`, `find` returns `npos` and the whole line is kept. Blank and comment-only lines
    // then yield no name and are skipped.
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    std::string name;
    if (!(words >> name)) continue;
    if (name == "canvas") {
      // The canvas is created after the whole file is read, so this line may stand anywhere, and
      // the last one wins.
      words >> cw >> ch;
      continue;
    }
    // The line number is kept because a missing sprite is discovered only in the drawing loop,
    // after parsing.
    Placement p{name, 0, 0, 1, {}, line};
    if (!(words >> p.x >> p.y)) {
      std::fprintf(stderr, "%s:%d: expected NAME X Y\n", file.c_str(), line);
      return 2;
    }
    std::string extra;
    while (words >> extra) {
      // True only when the word starts with `tint=`; any other word is read as the scale, in
      // either order.
      if (extra.rfind("tint=", 0) == 0) {
        if (!parseHex(extra.substr(5), p.tint)) {
          std::fprintf(stderr, "%s:%d: bad tint %s\n", file.c_str(), line, extra.c_str());
          return 2;
        }
      } else {
        p.s = std::strtof(extra.c_str(), nullptr);
      }
    }
    items.push_back(p);
  }
  Surface canvas = makeCanvas(int(cw * scale), int(ch * scale), bg, false);
  int failures = 0;
  for (const auto& p : items) {
    const fs::path svg = spriteDir / (p.name + ".svg");
    // Loaded at its own size just to learn its dimensions. A width of 101 at scales 1 and 0.5
    // becomes int(50.5 + 0.5) = 51.
    Surface natural = rasterise(svg, 0, 0);
    if (!natural) {
      std::fprintf(stderr, "%s:%d: %s not rasterised\n", file.c_str(), p.line,
                   svg.string().c_str());
      ++failures;
      continue;
    }
    // Rasterise at the drawn size, as the game does, rather than scaling a texture.
    Surface s = rasterise(svg, std::max(1, int(natural->w * p.s * scale + 0.5f)),
                          std::max(1, int(natural->h * p.s * scale + 0.5f)));
    applyTint(s.get(), p.tint);
    // Moves the origin to the centre and flips y, since image rows run downwards. On the default
    // canvas at scale 0.5, (100, 200) lands at pixel (530, 170).
    blitCentred(s.get(), canvas.get(), int((cw / 2 + p.x) * scale), int((ch / 2 - p.y) * scale));
  }
  if (IMG_SavePNG(canvas.get(), out.c_str()) != 0) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), IMG_GetError());
    return 1;
  }
  std::printf("%s: %zu placements\n", out.c_str(), items.size());
  return failures == 0 ? 0 : 1;
}

int usage() {
  std::fprintf(
      stderr,
      "usage: svg_preview [--cell N] [--cols C] [--tint RRGGBBAA] [--bg RRGGBB] -o OUT.png IN...\n"
      "       svg_preview --layout FILE [--sprites DIR] [--scale S] -o OUT.png\n"
      "       svg_preview --check IN...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::string out, layoutFile, spriteDir = "assets/sprites";
  int cell = 200, cols = 8;
  float scale = 0.5f;
  bool checkOnly = false;
  Rgba tint, bg{236, 232, 226, 255};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value matches none of the value branches and ends in the
    // usage message.
    const bool hasValue = i + 1 < argc;
    if (a == "--check") {
      checkOnly = true;
    } else if (a == "-o" && hasValue) {
      out = argv[++i];
    } else if (a == "--cell" && hasValue) {
      cell = std::max(16, std::atoi(argv[++i]));
    } else if (a == "--cols" && hasValue) {
      // `atoi` gives 0 for text that is not a number; the minimum of 1 keeps `sheet` from dividing
      // by zero.
      cols = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--scale" && hasValue) {
      scale = std::strtof(argv[++i], nullptr);
    } else if (a == "--layout" && hasValue) {
      layoutFile = argv[++i];
    } else if (a == "--sprites" && hasValue) {
      spriteDir = argv[++i];
    } else if (a == "--tint" && hasValue) {
      if (!parseHex(argv[++i], tint)) return usage();
    } else if (a == "--bg" && hasValue) {
      if (!parseHex(argv[++i], bg)) return usage();
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      inputs.push_back(a);
    }
  }
  // No SDL subsystem is requested, because all drawing is on surfaces in memory.
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  int rc;
  // The order sets precedence: `--check` wins over the other modes and needs no output path, and
  // `--layout` ignores any inputs listed.
  if (checkOnly) {
    rc = inputs.empty() ? usage() : check(collect(inputs));
  } else if (out.empty()) {
    rc = usage();
  } else if (!layoutFile.empty()) {
    rc = layout(layoutFile, spriteDir, scale > 0 ? scale : 0.5f, bg, out);
  } else {
    rc = sheet(collect(inputs), cell, cols, tint, bg, out);
  }
  TTF_Quit();
  SDL_Quit();
  return rc;
}
