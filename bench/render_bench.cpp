// Frames drawn in a 1280 × 720 window with SDL's software renderer.
//
// The "busy room": 80 objects with 64 × 64-unit sprites in a 16-column grid (76 units apart,
// rows 120 apart), 40 of them tweening up and down; "turning" as the Godot peer's scene has
// it, 64-pixel sprites whose moving half also turns and grows and shrinks. Beside each in the
// same run, bare SDL2 doing the least the same frame needs: the same four SVGs rasterised
// once, 80 copies (40 moving, turned and scaled), one present.
//
// Every scene of the build list at a busy moment (BM_RealScene): see kBusyScenes.
// "x11" needs a display (xvfb-run -a, bench/run_window_benchmarks.sh); "dummy" uses SDL's
// dummy video driver, whose software framebuffer costs the same drawing and no X11 upload.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "app/script_player.h"
#include "engine/core/log.h"
#include "engine/device/content.h"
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
  explicit DrawnRuntime(SDL_Window* window, const std::filesystem::path& folder = {})
      : runtime((hw::resetShellStatics(), configIn(folder.empty() ? fresh.path() : folder))) {
    render = runtime.world().system<hw::RenderSystem>();
    render->setBackend(
        hw::SdlBackend::forWindow(window, hw::Content(HW_SOURCE_DIR), false, /*vsync=*/false));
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

// The busy room as the Godot scene has it ("turning"): 64-pixel sprites, the moving
// half also turning and growing and shrinking; else the 64-unit sprites moving up and down.
struct RoomLook {
  float pixels;  // sprite size on screen
  bool turning;
};
RoomLook lookOf(bool turning) {
  return turning ? RoomLook{64, true} : RoomLook{kSize * 720.f / 1080.f, false};
}

void BM_BusyRoom_Hearthwood(benchmark::State& state, bool x11, bool turning) {
  if (!startVideo(state, x11)) return;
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

void BM_BusyRoom_BareSdl2(benchmark::State& state, bool x11, bool turning) {
  if (!startVideo(state, x11)) return;
  SDL_Window* window = openWindow();
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  const float ppu = 720.f / 1080.f;
  const RoomLook look = lookOf(turning);
  const int px = static_cast<int>(std::lround(look.pixels));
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
  int frame = 0;
  for (auto _ : state) {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(r, 165, 221, 246, 255);
    SDL_RenderClear(r);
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
        SDL_RenderCopyExF(r, textures[i % 4], nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
    ++frame;
  }
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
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

// Each scene of the build list at a busy moment: booted on a fresh data folder (a first
// launch: home shows its privacy panel) or, for home's repeat launch, on one a first run has
// left; played for two seconds (intros settle, pictures are rasterised), then stepped and
// drawn for two more while what `play` says goes on (a drag over four seconds: the piece
// follows the finger, its place shows), as a script feeds it.
struct BusyScene {
  const char* name;
  int scene;
  const char* play;  // script lines from the boot (empty: the scene plays on its own)
  bool repeatLaunch = false;
};

const BusyScene kBusyScenes[] = {
    {"home_first_launch", 0, ""},  // home, first launch: the privacy panel over the dim
    {"home_repeat_launch", 0, "", true},
    {"loading", 1, ""},  // the loading screen filling its bar
    {"garden_drag", 2, "+2 drag Canvas/CleanPanel/TrashCan to Canvas/CleanPanel/DustBin over 4"},
    {"tree_cutting_drag", 3,
     "+2 drag Canvas/Forest/SawRail/Chainsaw to Canvas/Forest/Tree0/Saw over 4"},
    {"car_drive", 4, ""},  // the car drives
    {"house_front_drag", 5,
     "+0.5 tap button:HouseManager.PopupOpen(0)\n"
     "+1.5 drag Canvas/PopUps/Back/Slot1/Back1 to Canvas/House/Tile1 over 4"},
    {"crane_lift", 6, "+1 tap button:WoodLoadingManager.Down"},  // the crane lifts a tree
    {"bedroom_drag", 7, "+2 drag Canvas/Tray/Slot0/Rug to Canvas/Room/RugTarget over 4"},
    {"kitchen_drag", 8,
     "+2 drag Canvas/Pages/Page1/Tray/FridgeSlot/Fridge to Canvas/Pages/Page1/Targets/Fridge "
     "over 4"},
    {"living_room_drag", 9, "+2 drag Canvas/Tray/Slot0/Rug to Canvas/Room/RugTarget over 4"},
    {"grinder_drag", 10, "+2 drag Canvas/Yard/Wood1 to Canvas/Grinder over 4"},
    {"quiz_answer", 11, "+1.5 tap Canvas/Panels/Panel1/Wrong"},  // the quiz answers a wrong card
};

void BM_RealScene(benchmark::State& state, bool x11, const BusyScene& busy) {
  if (!startVideo(state, x11)) return;
  SDL_Window* window = openWindow();
  hw::log::setEcho(std::getenv("HW_BENCH_LOG") != nullptr);
  {
    hw::test::TempFolder folder;
    if (busy.repeatLaunch) {  // the first launch that leaves its store and raster cache
      DrawnRuntime first(window, folder.path());
      if (first.runtime.boot(busy.scene))
        for (int i = 0; i < 10; ++i) first.frame();
    }
    DrawnRuntime drawn(window, busy.repeatLaunch ? folder.path() : std::filesystem::path());
    hw::Runtime& runtime = drawn.runtime;
    hw::World& world = runtime.world();
    auto parsed = hw::parseScript(busy.play, "busy moment");
    std::unique_ptr<hw::ScriptPlayer> player;
    if (!parsed.errors.empty()) {
      state.SkipWithError(parsed.errors.front().c_str());
    } else if (!runtime.boot(busy.scene)) {
      state.SkipWithError("the build list does not load");
    } else {
      player = std::make_unique<hw::ScriptPlayer>(world, std::move(parsed.script),
                                                  /*quitWhenDone=*/false);
      runtime.setBeforeFrame([p = player.get()] { p->beforeFrame(); });
      for (int i = 0; i < 120; ++i) drawn.frame();
      if (world.sceneIndex() != busy.scene) state.SkipWithError("the scene did not load");
      state.SetLabel(world.sceneName());
      // What the static layer did: draws a frame kept in it, drawn into it, drawn over it.
      auto* backend = dynamic_cast<hw::SdlBackend*>(&drawn.render->backend());
      double kept = 0, rebuilt = 0, over = 0;
      for (auto _ : state) {
        drawn.frame();
        hw::LayerCache::Stats s = backend->layerStats();
        kept += s.kept, rebuilt += s.rebuilt, over += s.drawn;
      }
      state.counters["kept"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
      state.counters["rebuilt"] = benchmark::Counter(rebuilt, benchmark::Counter::kAvgIterations);
      state.counters["over"] = benchmark::Counter(over, benchmark::Counter::kAvgIterations);
      if (player->failed()) state.SkipWithError("the busy moment's script failed");
    }
  }
  hw::log::setEcho(true);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Named BM_RealScene/VIDEO/NAME. Two seconds of play per repetition, the same in each
// (repetitions must agree).
const bool kRealScenes = [] {
  for (bool x11 : {true, false})
    for (const BusyScene& busy : kBusyScenes) {
      std::string name = std::string("BM_RealScene/") + (x11 ? "x11/" : "dummy/") + busy.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_RealScene, x11, busy)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(120);
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
