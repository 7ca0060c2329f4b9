// Start-up cost of sound: rendering each of the game's recipes, and the whole set as the
// sound player loads it; the realtime_factor counter is seconds of sound per second of work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

// The web renders a recipe in whole units between frames: the longest unit of the music is
// what one frame's slice can be overrun by (longest_step_ms), against the whole render.
void BM_MusicLongestStep(benchmark::State& state) {
  const hw::Content content(HW_SOURCE_DIR);
  hw::RecipeResult r =
      hw::parseSoundRecipe(content.read(hw::soundFile("Music")).value_or(""), "Music");
  if (!r.recipe) {
    state.SkipWithError("recipe does not load");
    return;
  }
  // Each step's least time over the iterations, so a preemption of this process on a busy
  // machine is not taken for a long unit.
  std::vector<double> least;
  for (auto _ : state) {
    hw::RecipeRender render(*r.recipe);
    bool done = false;
    for (std::size_t step = 0; !done; ++step) {
      const auto begin = std::chrono::steady_clock::now();
      done = render.step(begin);  // a deadline already passed: one unit
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - begin;
      if (step == least.size()) least.push_back(took.count());
      least[step] = std::min(least[step], took.count());
    }
    benchmark::DoNotOptimize(render.take().data());
  }
  const auto longest = std::max_element(least.begin(), least.end());
  state.counters["longest_step_ms"] = *longest;
  state.counters["longest_step_at"] = static_cast<double>(longest - least.begin());
  state.counters["steps"] = static_cast<double>(least.size());
}
BENCHMARK(BM_MusicLongestStep)->Unit(benchmark::kMillisecond);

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
