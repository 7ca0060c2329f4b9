// Start-up cost of sound: rendering each of the game's recipes, and the whole set as the
// sound player loads it; the realtime_factor counter is seconds of sound per second of work.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"

namespace {

const char* const kSounds[] = {
    "Clicked", "Touch", "Collide", "Complete",     "Buzzer",          "ItemBack", "Saw",
    "Saw2",    "Truck", "Car",     "ChainSawIdle", "ChainSawWorking", "Crane",    "Music"};

void BM_RenderSound(benchmark::State& state) {
  const hw::Content content(HW_SOURCE_DIR);
  const char* name = kSounds[state.range(0)];
  state.SetLabel(name);
  double seconds = 0;
  for (auto _ : state) {
    hw::ClipLoad load = hw::loadClip(content, name, true);
    if (!load.clip) {
      state.SkipWithError("recipe does not load");
      return;
    }
    seconds += load.clip->seconds;
    benchmark::DoNotOptimize(load.clip->samples.data());
  }
  state.counters["realtime_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderSound)->DenseRange(0, std::size(kSounds) - 1)->Unit(benchmark::kMillisecond);

void BM_LoadEverySound(benchmark::State& state) {
  for (auto _ : state) {
    hw::ClipLibrary library(hw::Content(HW_SOURCE_DIR), hw::PcmFormat{44100, 2});
    for (const char* name : kSounds) benchmark::DoNotOptimize(library.get(name));
    library.finishPending();  // rendered on the worker thread, in the order asked for
  }
}
BENCHMARK(BM_LoadEverySound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
