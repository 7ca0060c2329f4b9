// Frames drawn in a 1280 × 720 window with SDL's software renderer.
//
// The "busy room": 80 objects with 64 × 64-unit sprites in a 16-column grid (76 units apart,
// rows 120 apart), 40 of them tweening up and down; "turning" as the Godot peer's scene has
// it, 64-pixel sprites whose moving half also turns and grows and shrinks. Beside each in the
// same run, bare SDL2 doing the least the same frame needs: the same four SVGs rasterised
// once, 80 copies (40 moving, turned and scaled), one present.
//
// Every level played by its level script, and home (BM_RealScene): see kLevels.
// "x11" needs a display (xvfb-run -a, bench/run_window_benchmarks.sh); "dummy" uses SDL's
// dummy video driver, whose software framebuffer costs the same drawing and no X11 upload.
// "gl" and "gles2" draw with SDL's accelerated renderer (OpenGL through GLX, OpenGL ES 2
// through EGL; llvmpipe under Mesa without a GPU) in an X11 window; beside them bare SDL2
// drawing 400 quads with the same renderer (BM_BareSdl2_400Quads).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "app/script_player.h"
#include "bench/smoke.h"
#include "engine/core/log.h"
#include "engine/device/content.h"
#include "engine/render/raster_cache.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite_renderer.h"
#include "game/shell/shell_statics.h"
#include "support/temp_folder.h"

namespace {

constexpr int kObjects = 80, kColumns = 16, kTweening = 40;
constexpr float kSpacingX = 76, kSpacingY = 120, kSize = 64;
const char* const kSprites[] = {"btn_round", "level_bedroom", "level_kitchen", "level_garden"};

hw::Vec2 gridPoint(int i) {
  return {(i % kColumns - (kColumns - 1) / 2.f) * kSpacingX,
          ((kObjects / kColumns - 1) / 2.f - i / kColumns) * kSpacingY};
}

// How a variant draws: SDL's software renderer into an X11 or a dummy window, or its
// accelerated one through GLX or EGL.
enum class Video { X11, Dummy, Gl, Gles2 };
const char* nameOf(Video v) {
  switch (v) {
    case Video::X11:
      return "x11";
    case Video::Dummy:
      return "dummy";
    case Video::Gl:
      return "gl";
    case Video::Gles2:
      return "gles2";
  }
  return "";
}
bool accelerated(Video v) {
  return v == Video::Gl || v == Video::Gles2;
}

// Opens the video driver the variant names; false (the benchmark is skipped) when it cannot.
bool startVideo(benchmark::State& state, Video v) {
  if (v != Video::Dummy && !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return false;
  }
  // Mesa keeps compiled shaders under the user's cache folder unless told where.
  static hw::test::TempFolder shaderCache;
  setenv("MESA_SHADER_CACHE_DIR", shaderCache.path().c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, v == Video::Dummy ? "dummy" : "x11");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A render driver named here would be made whatever flags ask for: only the GPU variants.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, v == Video::Gl      ? "opengl"
                                      : v == Video::Gles2 ? "opengles2"
                                                          : "");
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, v == Video::Gles2 ? "1" : "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return false;
  }
  return true;
}

SDL_Window* openWindow() {
  return SDL_CreateWindow("busy room", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 720,
                          0);
}

hw::EngineConfig configIn(const std::filesystem::path& folder) {
  hw::EngineConfig config;
  config.contentDir = HW_SOURCE_DIR;
  config.dataDir = (folder / "data").string();  // never the user's own
  config.testDevice = true;
  return config;
}

// The game's runtime drawing into the window (frames are drawn when the benchmark says), on
// the data folder given (a repeat launch) or a fresh one.
struct DrawnRuntime {
  explicit DrawnRuntime(SDL_Window* window, const std::filesystem::path& folder = {},
                        bool accelerated = false)
      : runtime((hw::resetShellStatics(), configIn(folder.empty() ? fresh.path() : folder))) {
    render = runtime.world().system<hw::RenderSystem>();
    render->setBackend(hw::SdlBackend::forWindow(window, hw::Content(HW_SOURCE_DIR), accelerated,
                                                 /*vsync=*/false));
    render->setDrawEachFrame(false);
  }
  void frame() {
    SDL_PumpEvents();
    runtime.frame();
    render->draw(runtime.world());
  }
  hw::test::TempFolder fresh;  // outlives the runtime
  hw::Runtime runtime;
  hw::RenderSystem* render = nullptr;
};

// The busy room as the issue's Godot scene has it ("turning"): 64-pixel sprites, the moving
// half also turning and growing and shrinking; else the 64-unit sprites moving up and down.
struct RoomLook {
  float pixels;  // sprite size on screen
  bool turning;
};
RoomLook lookOf(bool turning) {
  return turning ? RoomLook{64, true} : RoomLook{kSize * 720.f / 1080.f, false};
}

void BM_BusyRoom_Hearthwood(benchmark::State& state, bool x11, bool turning) {
  if (!startVideo(state, x11 ? Video::X11 : Video::Dummy)) return;
  SDL_Window* window = openWindow();
  {
    DrawnRuntime drawn(window);
    hw::World& world = drawn.runtime.world();
    const RoomLook look = lookOf(turning);
    hw::Object* room = world.createObject("Room");
    for (int i = 0; i < kObjects; ++i) {
      hw::Object* o = world.createObject("Item" + std::to_string(i), room);
      hw::Vec2 p = gridPoint(i);
      o->setLocalPosition({p.x, p.y, 0});
      auto* s = o->addComponent<hw::SpriteRenderer>();
      s->setSprite({kSprites[i % 4]});
      const float units = look.pixels * 1080.f / 720.f;
      s->size = {units, units};
      if (i >= kTweening) continue;
      hw::tween::moveLocalY(*o, p.y + 40, 0.5f + 0.01f * i).loops(-1, hw::LoopMode::Yoyo);
      if (!look.turning) continue;
      hw::tween::rotateLocal(*o, {0, 0, 360}, 2.f + 0.02f * i).loops(-1, hw::LoopMode::Restart);
      hw::tween::scale(*o, 1.25f, 0.7f + 0.01f * i).loops(-1, hw::LoopMode::Yoyo);
    }
    for (int i = 0; i < 10; ++i) drawn.frame();  // rasterise and settle before timing
    for (auto _ : state) drawn.frame();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The four sprites rasterised once at px × px, as bare SDL2 would.
std::vector<SDL_Texture*> bareTextures(SDL_Renderer* r, int px) {
  std::vector<SDL_Texture*> textures;
  for (const char* name : kSprites) {
    std::string path = std::string(HW_SOURCE_DIR) + "/assets/sprites/" + name + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, px, px);
    SDL_RWclose(rw);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_FreeSurface(s);
    textures.push_back(t);
  }
  return textures;
}

// Bare SDL2 as the peers draw: a window, a renderer made with `flags`, the four sprites at
// px × px; then a frame a loop (events, the sky cleared, `draw(renderer, textures, frame)`,
// one present), and everything made goes.
template <typename Draw>
void runBareSdl2(benchmark::State& state, Video v, Uint32 flags, int px, Draw draw) {
  if (!startVideo(state, v)) return;
  SDL_Window* window = openWindow();
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    state.SkipWithError(SDL_GetError());
  } else {
    std::vector<SDL_Texture*> textures = bareTextures(r, px);
    int frame = 0;
    for (auto _ : state) {
      SDL_PumpEvents();
      SDL_SetRenderDrawColor(r, 165, 221, 246, 255);
      SDL_RenderClear(r);
      draw(r, textures, frame);
      SDL_RenderPresent(r);
      ++frame;
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_BusyRoom_BareSdl2(benchmark::State& state, bool x11, bool turning) {
  const float ppu = 720.f / 1080.f;
  const RoomLook look = lookOf(turning);
  const int px = static_cast<int>(std::lround(look.pixels));
  runBareSdl2(state, x11 ? Video::X11 : Video::Dummy, SDL_RENDERER_SOFTWARE, px,
              [&](SDL_Renderer* r, const std::vector<SDL_Texture*>& textures, int frame) {
                for (int i = 0; i < kObjects; ++i) {
                  hw::Vec2 p = gridPoint(i);
                  float side = static_cast<float>(px), angle = 0;
                  if (i < kTweening) {
                    p.y += 20 + 20 * std::sin(frame * 0.1f + i);
                    if (look.turning) {
                      side *= 1.125f + 0.125f * std::sin(frame * 0.08f + i);
                      angle = std::fmod(frame * 3.f + i * 9, 360.f);
                    }
                  }
                  SDL_FRect dst{640 + p.x * ppu - side / 2, 360 - p.y * ppu - side / 2, side, side};
                  if (angle == 0)
                    SDL_RenderCopyF(r, textures[i % 4], nullptr, &dst);
                  else
                    SDL_RenderCopyExF(r, textures[i % 4], nullptr, &dst, angle, nullptr,
                                      SDL_FLIP_NONE);
                }
              });
}

BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, x11, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, x11, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, dummy, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, dummy, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, turning_x11, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, turning_x11, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, turning_dummy, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, turning_dummy, false, true)->Unit(benchmark::kMillisecond);

// The real scenes' peer: bare SDL2 drawing 400 blended 64-pixel quads in a 25 × 16 grid over
// the screen, every other one moving, one present a frame, with the variant's renderer.
void BM_BareSdl2_400Quads(benchmark::State& state, Video v) {
  runBareSdl2(state, v, accelerated(v) ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE, 64,
              [](SDL_Renderer* r, const std::vector<SDL_Texture*>& textures, int frame) {
                for (int i = 0; i < 400; ++i) {
                  float y = 8.f + 44.f * (i / 25);
                  if (i % 2) y += 20 + 20 * std::sin(frame * 0.1f + i);
                  SDL_FRect dst{8.f + 50.f * (i % 25), y, 64, 64};
                  SDL_RenderCopyF(r, textures[i % 4], nullptr, &dst);
                }
              });
}
BENCHMARK_CAPTURE(BM_BareSdl2_400Quads, x11, Video::X11)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareSdl2_400Quads, gl, Video::Gl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareSdl2_400Quads, gles2, Video::Gles2)->Unit(benchmark::kMillisecond);

// Each level as a child plays it: booted on a fresh data folder at the level's scene and fed
// its level script (tests/scripts/levels) from the boot to its last step, so the figure is
// what a child's play costs: drags, popups, bursts, the hint hand. Home has no level script:
// it plays on its own for two seconds after two to settle, on a first launch (the privacy
// panel over the dim) and on a repeat one (a data folder a first run has left: no panel,
// pictures from the raster cache). A frame's time is stepping the game plus drawing and
// presenting it; the figure is the mean over the whole play.
struct LevelPlay {
  const char* name;
  int scene;
  const char* script;  // under tests/scripts/levels; null: home on its own
  bool repeatLaunch = false;
};

const LevelPlay kLevels[] = {
    {"home_first_launch", 0, nullptr},
    {"home_repeat_launch", 0, nullptr, true},
    {"loading", 1, "loading.script"},
    {"garden", 2, "garden.script"},
    {"tree_cutting", 3, "tree_cutting.script"},
    {"car_drive", 4, "car_drive.script"},
    {"house_front", 5, "house_front.script"},
    {"crane", 6, "crane.script"},
    {"bedroom", 7, "bedroom.script"},
    {"kitchen", 8, "kitchen.script"},
    {"living_room", 9, "living_room.script"},
    {"grinder", 10, "grinder.script"},
    {"quiz", 11, "quiz.script"},
};

constexpr long kHomeSettleFrames = 120, kHomeFrames = 120;
constexpr long kMaxFrames = 60L * 60 * 5;  // a script still going after five minutes has hung

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct PlayFigures {
  std::string error;  // empty when the play went through
  long frames = 0;
  double seconds = 0, cpu = 0, worst = 0;       // over the frames timed
  double kept = 0, rebuilt = 0, over = 0;       // layer draws, summed over the frames timed
  double objects = 0, calls = 0, switches = 0;  // draws and draw calls, summed likewise
  double screens = 0;                           // pixels filled, in screens, summed likewise
  double textureBytes = 0;                      // the most held at once
};

// One play of the level from a fresh boot; with `frameLimit` (the smoke run) it stops there.
PlayFigures playLevel(SDL_Window* window, const LevelPlay& level, long frameLimit,
                      bool accelerated) {
  PlayFigures out;
  hw::test::TempFolder folder;
  if (level.repeatLaunch) {  // the first launch that leaves its store and raster cache
    DrawnRuntime first(window, folder.path(), accelerated);
    if (first.runtime.boot(level.scene))
      for (int i = 0; i < 10; ++i) first.frame();
  }
  std::optional<hw::Script> script;
  if (level.script) {
    script = hw::readScript(std::string(HW_SOURCE_DIR "/tests/scripts/levels/") + level.script);
    if (!script) return {"the level script does not read"};
  }
  auto log = std::make_unique<hw::ScriptLog>();  // before the boot, as the game's own runs
  DrawnRuntime drawn(window, level.repeatLaunch ? folder.path() : std::filesystem::path(),
                     accelerated);
  if (!drawn.runtime.boot(level.scene)) return {"the build list does not load"};
  std::unique_ptr<hw::ScriptPlayer> player;
  if (script)
    player = std::make_unique<hw::ScriptPlayer>(drawn.runtime.world(), std::move(*script),
                                                /*quitWhenDone=*/false, std::move(log));
  if (player) drawn.runtime.setBeforeFrame([p = player.get()] { p->beforeFrame(); });
  auto* backend = dynamic_cast<hw::SdlBackend*>(&drawn.render->backend());
  // The frame loading the level is not timed, nor home's frames settling.
  const long settle = frameLimit < 0 ? kHomeSettleFrames : frameLimit / 2;
  const long firstTimed = player ? 1 : settle, end = player ? kMaxFrames : settle + kHomeFrames;
  long frame = 0;
  for (; frame < end && (frameLimit < 0 || frame < frameLimit); ++frame) {
    if (player && (player->finished() || player->failed())) break;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    drawn.frame();
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frame < firstTimed) continue;
    out.seconds += spent;
    out.cpu += cpuSeconds() - cpuStart;
    out.worst = std::max(out.worst, spent);
    ++out.frames;
    hw::LayerCache::Stats s = backend->layerStats();
    out.kept += s.kept, out.rebuilt += s.rebuilt, out.over += s.drawn;
    hw::SdlBackend::DrawStats d = backend->drawStats();
    out.objects += d.objects, out.calls += d.calls, out.switches += d.textureSwitches;
    out.screens += d.screens;
    out.textureBytes = std::max(out.textureBytes, static_cast<double>(backend->textureBytes()));
  }
  if (!player && drawn.runtime.world().sceneIndex() != level.scene)
    out.error = "the scene did not load";
  if (player && player->failed()) out.error = "the level script failed: " + player->pending();
  if (player && !player->finished() && frameLimit < 0) out.error = "the level script hung";
  if (out.frames == 0 && out.error.empty()) out.error = "no frame was timed";
  return out;
}

// One play a repetition: the manual time is the mean frame of the play.
void BM_RealScene(benchmark::State& state, Video v, const LevelPlay& level) {
  // Every run has every counter, a skipped one too: a CSV's columns are the first run's.
  for (const char* c : {"frames", "cpu_ms", "worst_ms", "kept", "rebuilt", "over", "objects",
                        "calls", "switches", "screens", "texture_mib"})
    state.counters[c] = 0;
  if (!startVideo(state, v)) return;
  SDL_Window* window = openWindow();
  hw::log::setEcho(std::getenv("HW_BENCH_LOG") != nullptr);
  const long frameLimit = hw::bench::smokeRun() ? 30 : -1;
  for (auto _ : state) {
    PlayFigures play = playLevel(window, level, frameLimit, accelerated(v));
    if (!play.error.empty()) {
      state.SkipWithError(play.error.c_str());
      break;
    }
    const double n = static_cast<double>(play.frames);
    state.SetIterationTime(play.seconds / n);
    state.counters["frames"] = n;
    state.counters["cpu_ms"] = play.cpu / n * 1e3;
    state.counters["worst_ms"] = play.worst * 1e3;
    // What the static layer did in an average frame: draws kept in it, drawn into it, over it.
    state.counters["kept"] = play.kept / n;
    state.counters["rebuilt"] = play.rebuilt / n;
    state.counters["over"] = play.over / n;
    // Images and texts drawn, the draw calls made for them and texture changes between calls,
    // in an average frame; the texture memory held at most.
    state.counters["objects"] = play.objects / n;
    state.counters["calls"] = play.calls / n;
    state.counters["switches"] = play.switches / n;
    // The pixels an average frame fills (its draws and the layer's copy), in screens.
    state.counters["screens"] = play.screens / n;
    state.counters["texture_mib"] = play.textureBytes / (1024.0 * 1024.0);
  }
  hw::log::setEcho(true);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Named BM_RealScene/VIDEO/NAME; one play per repetition.
const bool kRealScenes = [] {
  for (Video v : {Video::X11, Video::Dummy, Video::Gl, Video::Gles2})
    for (const LevelPlay& level : kLevels) {
      std::string name = std::string("BM_RealScene/") + nameOf(v) + "/" + level.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_RealScene, v, level)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
    }
  return true;
}();

}  // namespace

// The raster cache reading back a kept picture of the backdrop's size on a 1280-wide screen
// (1600 × 720: the largest a launch reads), through its checked read; beside it the peer,
// the same file's bytes read straight into the pixels with stdio, the least it could cost.
// The file is in the page cache after the first run, as on a repeat launch.
constexpr int kKeptW = 1600, kKeptH = 720;
const char* const kKeptSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="9"/>)";

struct KeptPicture {
  hw::test::TempFolder folder;
  hw::RasterCache cache{folder / "cache"};
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kKeptW * kKeptH * 4, 0x5a);
  std::filesystem::path file;
  KeptPicture() {
    cache.save(kKeptSvg, kKeptW, kKeptH, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kKeptW * 4);
    for (const auto& e : std::filesystem::directory_iterator(folder / "cache")) file = e.path();
  }
};

void BM_RasterCacheRead(benchmark::State& state) {
  KeptPicture kept;
  for (auto _ : state)
    if (!kept.cache.load(kKeptSvg, kKeptW, kKeptH, SDL_PIXELFORMAT_ARGB8888, kept.pixels.data(),
                         kKeptW * 4))
      state.SkipWithError("the kept picture was not read back");
}
BENCHMARK(BM_RasterCacheRead)->Unit(benchmark::kMicrosecond);

void BM_RasterCacheRead_Fread(benchmark::State& state) {
  KeptPicture kept;
  for (auto _ : state) {
    std::FILE* f = std::fopen(kept.file.c_str(), "rb");
    if (!f || std::fseek(f, 32, SEEK_SET) != 0 ||
        std::fread(kept.pixels.data(), kept.pixels.size(), 1, f) != 1)
      state.SkipWithError("the kept file could not be read");
    if (f) std::fclose(f);
  }
}
BENCHMARK(BM_RasterCacheRead_Fread)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
