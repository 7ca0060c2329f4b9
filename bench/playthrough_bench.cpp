// Scripted playthroughs, headless, in one process: how many times faster than real time the
// game plays its own level scripts (each a fresh data folder, from boot to the script's end).
//
// x_real_time is the script's game seconds (frames / 60) over the wall time of the run, boot and
// scene loads included; x_cpu_time the same over the process's processor time (every thread),
// which a busy machine does not inflate. The table grows to the whole game as its levels land.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "app/script_player.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/shell/shell_statics.h"
#include "support/temp_folder.h"

namespace {

struct Playthrough {
  const char* script;  // under tests/scripts
  int scene;           // where it starts
};

const Playthrough kPlaythroughs[] = {
    {"whole_game.script", 0},  // privacy note, Play, every level through the loading screen, home
    {"garden.script", 0},
    {"tree_cutting.script", 3},
    {"grinder.script", 10},
    {"crane_from_picker.script", 0},  // home, the picker, the crane, the car drive, house front
    {"crane.script", 6},
    {"car_drive.script", 4},
    {"house_front.script", 5},
    {"bedroom.script", 7},
    {"kitchen.script", 8},
    {"living_room.script", 9},
    {"quiz.script", 11},
};

// One run to the script's end; the frames it took, or -1 when it failed.
long play(const Playthrough& p) {
  hw::test::TempFolder data;
  hw::resetShellStatics();  // as a fresh process starts
  // As `hearthwood --headless --data-dir D --script S` runs it.
  hw::EngineConfig config;
  config.headless = true;
  config.contentDir = HW_SOURCE_DIR;
  config.dataDir = data.path().string();
  auto script = hw::readScript(std::string(HW_SOURCE_DIR "/tests/scripts/") + p.script);
  if (!script) return -1;
  auto log = std::make_unique<hw::ScriptLog>();
  hw::Runtime runtime(config);
  if (!runtime.boot(p.scene)) return -1;
  auto player = hw::startScript(runtime, std::move(*script), std::move(log), /*headless=*/true,
                                /*quitWhenDone=*/true);
  hw::World& world = runtime.world();
  long frames = 0;
  while (!world.quitRequested() && frames < 60L * 60 * 10) {
    runtime.frame();
    ++frames;
  }
  return player->finished() && !player->failed() ? frames : -1;
}

void BM_Playthrough(benchmark::State& state) {
  const Playthrough& p = kPlaythroughs[state.range(0)];
  state.SetLabel(p.script);
  hw::log::setEcho(std::getenv("HW_BENCH_LOG") != nullptr);
  double gameSeconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    std::clock_t started = std::clock();
    long frames = play(p);
    cpuSeconds += static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    if (frames < 0) {
      state.SkipWithError("the script failed");
      break;
    }
    gameSeconds += frames / 60.0;
  }
  hw::log::setEcho(true);
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  if (cpuSeconds > 0) state.counters["x_cpu_time"] = gameSeconds / cpuSeconds;
}
BENCHMARK(BM_Playthrough)
    ->DenseRange(0, std::size(kPlaythroughs) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
