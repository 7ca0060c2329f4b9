// Tween stepping cost per active tween: ours beside the tweeny library and a bare lerp loop.
//
// Each contender steps N float tweens (OutQuad, long enough never to finish) by 1/60 s:
//   ours   the engine's tween system, field tweens bound to 100 owner components
//   tweeny Debian's tweeny, one tweeny::tween<float> per value
//   floor  a struct-of-arrays loop doing only the arithmetic
// The last line reads "tween step ns: ours X tweeny Y floor F ratio Z": nanoseconds per
// tween-step averaged over the 10k and 100k runs, Z = X / Y, and "floor ratio" X / F.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <cstdint>  // tweeny's headers use the fixed-width types without including this
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_summary.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

namespace {

constexpr float kDt = 1 / 60.f;
constexpr float kSeconds = 1000;  // never finishes within a run
constexpr int kOwners = 100;

struct Values : hw::Component {
  std::vector<float> v;
};

void perTween(benchmark::State& state, std::int64_t n) {
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_Ours(benchmark::State& state) {
  const auto n = state.range(0);
  const bool yoyo = state.range(1) != 0;
  hw::World world;
  hw::TweenSystem& tweens = hw::TweenSystem::of(world);
  std::vector<Values*> owners;
  for (int k = 0; k < kOwners; ++k) {
    auto* values = world.createObject("Owner")->addComponent<Values>();
    values->v.assign(static_cast<std::size_t>(n / kOwners), 0.f);
    owners.push_back(values);
  }
  for (std::int64_t i = 0; i < n; ++i) {
    Values& o = *owners[static_cast<std::size_t>(i % kOwners)];
    float& value = o.v[static_cast<std::size_t>(i / kOwners)];
    hw::Tween t =
        hw::tween::field(o, value, 1, yoyo ? 1 + static_cast<float>(i % 7) * 0.1f : kSeconds);
    if (yoyo) t.loops(-1, hw::LoopMode::Yoyo);
  }
  for (auto _ : state) tweens.advance(kDt, kDt);
  benchmark::DoNotOptimize(owners[0]->v[0]);
  perTween(state, n);
}

void BM_Tweeny(benchmark::State& state) {
  const auto n = state.range(0);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.f)
                         .to(1.f)
                         .during(static_cast<std::uint32_t>(kSeconds * 1000))
                         .via(tweeny::easing::quadraticOut));
  std::vector<float> out(static_cast<std::size_t>(n));
  const auto dtMs = static_cast<std::int32_t>(kDt * 1000);
  for (auto _ : state)
    for (std::size_t i = 0; i < tweens.size(); ++i) out[i] = tweens[i].step(dtMs);
  benchmark::DoNotOptimize(out.data());
  perTween(state, n);
}

// The arrays as restrict pointers and the clamp as std::min, so the compiler vectorises the
// loop: this is the fastest a plain loop does the same arithmetic.
void floorStep(std::size_t n, float* __restrict elapsed, const float* __restrict inv,
               const float* __restrict from, const float* __restrict to, float* __restrict out) {
  for (std::size_t i = 0; i < n; ++i) {
    elapsed[i] += kDt;
    const float t = std::min(elapsed[i] * inv[i], 1.f);
    const float e = 1 - (1 - t) * (1 - t);
    out[i] = from[i] + (to[i] - from[i]) * e;
  }
}

void BM_Floor(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<float> elapsed(n, 0.f), inv(n, 1 / kSeconds), from(n, 0.f), to(n, 1.f), out(n);
  for (auto _ : state) {
    floorStep(n, elapsed.data(), inv.data(), from.data(), to.data(), out.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
  perTween(state, static_cast<std::int64_t>(n));
}

BENCHMARK(BM_Ours)->Args({10000, 0})->Args({100000, 0})->Args({100000, 1});
BENCHMARK(BM_Tweeny)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Floor)->Arg(10000)->Arg(100000);

// Nanoseconds per tween-step of two runs' medians, averaged; 0 when either did not run.
double mean(hw::bench::MedianSummary& s, const std::string& a, const std::string& b) {
  const double x = s.counter(a, "ns_per_tween"), y = s.counter(b, "ns_per_tween");
  return x > 0 && y > 0 ? (x + y) / 2 * 1e9 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  hw::bench::MedianSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  double ours = mean(summary, "BM_Ours/10000/0", "BM_Ours/100000/0");
  double tweeny = mean(summary, "BM_Tweeny/10000", "BM_Tweeny/100000");
  double floor = mean(summary, "BM_Floor/10000", "BM_Floor/100000");
  std::printf("tween step ns: ours %.2f tweeny %.2f floor %.2f ratio %.2f floor ratio %.2f\n", ours,
              tweeny, floor, tweeny > 0 ? ours / tweeny : 0.0, floor > 0 ? ours / floor : 0.0);
  benchmark::Shutdown();
  return summary.exitCode();
}
