// Fx benchmarks: stepping live particles (local and world space) and animators with tracks
// and events, per particle and per animator.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/fx/animator.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"

namespace {

// Ten emitters kept full: a steady state of `range(0)` particles in all.
void BM_ParticlesStep(benchmark::State& state) {
  const auto total = static_cast<int>(state.range(0));
  const bool worldSpace = state.range(1) != 0;
  hw::World world;
  world.addSystem(std::make_unique<hw::FxSystem>(1));
  for (int i = 0; i < 10; ++i) {
    auto* ps = world.createObject("Confetti")->addComponent<hw::ParticleSystem>();
    ps->loop = true;
    // Integer division: 1000 gives ten emitters of 100 each. Totals should be multiples of ten,
    // because the counter below divides by the full total.
    ps->maxParticles = total / 10;
    ps->lifetime = {1, 2};
    // No particle dies in its first second, so 100 births a second reach a cap of 100 in that
    // time.
    ps->rate = static_cast<float>(total / 10);  // about full after a second
    ps->spread = 360;
    ps->gravity = 300;
    ps->spin = {-90, 90};
    ps->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
    ps->simulateInWorldSpace = worldSpace;
    ps->play();
  }
  // 120 frames make two seconds, the longest lifetime, so filling up stays outside the timed loop.
  for (int f = 0; f < 120; ++f) world.frame(1 / 60.f);
  for (auto _ : state) world.frame(1 / 60.f);
  // Inverting the rate gives time / (iterations * total) in seconds, which the console prints with
  // an SI prefix: a 50 µs frame of 1000 particles shows as 50n.
  state.counters["ns_per_particle"] =
      benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticlesStep)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0});

// Animators with a looping clip of three transform tracks and two events each pass.
class Ticker : public hw::Component {
 public:
  int ticks = 0;
  void Tick() { ++ticks; }
};

void BM_AnimatorsStep(benchmark::State& state) {
  // The library may call this function repeatedly, for each argument and while it picks an
  // iteration count, but the global registry outlives those calls.
  static bool registered = false;
  if (!registered) {
    registered = true;
    hw::Registry::global().add<Ticker>("BenchTicker").method("Tick", &Ticker::Tick);
  }
  const auto count = static_cast<int>(state.range(0));
  hw::World world;
  world.addSystem(std::make_unique<hw::FxSystem>(1));
  hw::AnimationClip clip;
  clip.name = "Sway";
  clip.length = 0.5f;
  clip.loop = true;
  // Keys pair a time with a value. Rotation ends on its starting value, so the loop has no jump
  // there, while scale snaps from 1.2 back to 1.
  clip.tracks = {{"", "rotation", hw::Interpolation::Smooth, {{0, -10}, {0.25f, 10}, {0.5f, -10}}},
                 {"", "scale", hw::Interpolation::Linear, {{0, 1}, {0.5f, 1.2f}}},
                 {"", "position.y", hw::Interpolation::Step, {{0, 0}, {0.25f, 5}}}};
  // At 60 frames a second a pass takes 30 frames, so each animator averages one event every 15
  // frames.
  clip.events = {{0.1f, "Tick", {}}, {0.4f, "Tick", {}}};
  for (int i = 0; i < count; ++i) {
    hw::Object* o = world.createObject("Tree");
    o->addComponent<Ticker>();
    auto* a = o->addComponent<hw::Animator>();
    a->clips = {clip};
    a->play();
  }
  for (auto _ : state) world.frame(1 / 60.f);
  state.counters["ns_per_animator"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorsStep)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
