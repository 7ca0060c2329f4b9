// The "busy room" frame: 80 objects with 64 × 64 sprites in a 16-column grid (76 units
// apart, rows 120 apart), 40 of them tweening, stepped and drawn in a 1280 × 720 window with
// SDL's software renderer. Beside it in the same run, bare SDL2 doing the least the same
// frame needs: the same four SVGs rasterised once, 80 copies (40 moving), one present.
// "x11" needs a display (xvfb-run -a, bench/run_window_benchmarks.sh); "dummy" uses SDL's
// dummy video driver, whose software framebuffer costs the same drawing and no X11 upload.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/device/content.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite_renderer.h"

namespace {

constexpr int kObjects = 80, kColumns = 16, kTweening = 40;
constexpr float kSpacingX = 76, kSpacingY = 120, kSize = 64;
const char* const kSprites[] = {"btn_round", "level_bedroom", "level_kitchen", "level_garden"};

hw::Vec2 gridPoint(int i) {
  return {(i % kColumns - (kColumns - 1) / 2.f) * kSpacingX,
          ((kObjects / kColumns - 1) / 2.f - i / kColumns) * kSpacingY};
}

// Opens the video driver the variant names; false (the benchmark is skipped) when it cannot.
bool startVideo(benchmark::State& state, bool x11) {
  if (x11 && !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "dummy");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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

// A temporary folder, removed when it goes.
struct TempFolder {
  std::string path = [] {
    char name[] = "/tmp/hw-render-bench-XXXXXX";
    return std::string(mkdtemp(name) ? name : "");
  }();
  ~TempFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

hw::EngineConfig configIn(const std::string& folder) {
  hw::EngineConfig config;
  config.contentDir = HW_SOURCE_DIR;
  config.dataDir = folder + "/data";  // never the user's own
  config.testDevice = true;
  return config;
}

// The game's runtime drawing into the window (frames are drawn when the benchmark says).
struct DrawnRuntime {
  explicit DrawnRuntime(SDL_Window* window) : runtime(configIn(folder.path)) {
    render = runtime.world().system<hw::RenderSystem>();
    render->setBackend(
        hw::SdlBackend::forWindow(window, hw::Content(HW_SOURCE_DIR), false, /*vsync=*/false));
    render->setDrawEachFrame(false);
  }
  TempFolder folder;  // outlives the runtime
  hw::Runtime runtime;
  hw::RenderSystem* render = nullptr;
};

void BM_BusyRoom_Hearthwood(benchmark::State& state, bool x11) {
  if (!startVideo(state, x11)) return;
  SDL_Window* window = openWindow();
  {
    DrawnRuntime drawn(window);
    hw::Runtime& runtime = drawn.runtime;
    hw::World& world = runtime.world();
    hw::RenderSystem* render = drawn.render;
    hw::Object* room = world.createObject("Room");
    for (int i = 0; i < kObjects; ++i) {
      hw::Object* o = world.createObject("Item" + std::to_string(i), room);
      hw::Vec2 p = gridPoint(i);
      o->setLocalPosition({p.x, p.y, 0});
      auto* s = o->addComponent<hw::SpriteRenderer>();
      s->setSprite({kSprites[i % 4]});
      s->size = {kSize, kSize};
      if (i < kTweening)
        hw::tween::moveLocalY(*o, p.y + 40, 0.5f + 0.01f * i).loops(-1, hw::LoopMode::Yoyo);
    }
    for (int i = 0; i < 10; ++i) {  // rasterise and settle before timing
      runtime.frame();
      render->draw(world);
    }
    for (auto _ : state) {
      SDL_PumpEvents();
      runtime.frame();
      render->draw(world);
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_BusyRoom_BareSdl2(benchmark::State& state, bool x11) {
  if (!startVideo(state, x11)) return;
  SDL_Window* window = openWindow();
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  const float ppu = 720.f / 1080.f;
  const int px = static_cast<int>(std::lround(kSize * ppu));
  std::vector<SDL_Texture*> textures;
  for (const char* name : kSprites) {
    std::string path = std::string(HW_SOURCE_DIR) + "/assets/sprites/" + name + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, px, px);
    SDL_RWclose(rw);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
    textures.push_back(t);
  }
  int frame = 0;
  for (auto _ : state) {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(r, 165, 221, 246, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kObjects; ++i) {
      hw::Vec2 p = gridPoint(i);
      if (i < kTweening) p.y += 20 + 20 * std::sin(frame * 0.1f + i);
      SDL_FRect dst{640 + p.x * ppu - px / 2.f, 360 - p.y * ppu - px / 2.f, static_cast<float>(px),
                    static_cast<float>(px)};
      SDL_RenderCopyF(r, textures[i % 4], nullptr, &dst);
    }
    SDL_RenderPresent(r);
    ++frame;
  }
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A real scene from the build list, booted on a fresh data folder (a first launch: the home
// scene shows its privacy panel), played for two seconds (intros settle, pictures are
// rasterised), then stepped and drawn frame by frame while it keeps playing on its own.
void BM_RealScene(benchmark::State& state, bool x11) {
  if (!startVideo(state, x11)) return;
  SDL_Window* window = openWindow();
  {
    DrawnRuntime drawn(window);
    hw::Runtime& runtime = drawn.runtime;
    hw::World& world = runtime.world();
    hw::RenderSystem* render = drawn.render;
    const int scene = static_cast<int>(state.range(0));
    if (!runtime.boot(scene)) {
      state.SkipWithError("the build list does not load");
    } else {
      for (int i = 0; i < 120; ++i) {
        runtime.frame();
        render->draw(world);
      }
      if (world.sceneIndex() != scene) state.SkipWithError("the scene did not load");
      state.SetLabel(world.sceneName());
      for (auto _ : state) {
        SDL_PumpEvents();
        runtime.frame();
        render->draw(world);
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Home and the three room levels.
void realScenes(benchmark::internal::Benchmark* b) {
  for (int scene : {0, 7, 8, 9}) b->Arg(scene);
  // Two seconds of play per repetition, the same in each (repetitions must agree).
  b->Unit(benchmark::kMillisecond)->Iterations(120);
}

BENCHMARK_CAPTURE(BM_RealScene, x11, true)->Apply(realScenes);
BENCHMARK_CAPTURE(BM_RealScene, dummy, false)->Apply(realScenes);
BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, x11, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, x11, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_Hearthwood, dummy, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BusyRoom_BareSdl2, dummy, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
