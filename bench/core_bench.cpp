// Core benchmarks: one frame step per active component, and loading a 1,000-object scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_files.h"

namespace {

// The least a real component does each frame: read its object and write a transform.
class Spinner : public hw::Component {
 public:
  float speed = 90;
  void update() override {
    hw::Vec3 r = object().localRotation();
    r.z += speed * world().time().deltaTime;
    object().setLocalRotation(r);
  }
};

void registerSpinner() {
  static bool done = false;
  if (done) return;
  done = true;
  hw::Registry::global().add<Spinner>("Spinner").field("speed", &Spinner::speed);
}

void BM_FrameStepPerComponent(benchmark::State& state) {
  registerSpinner();
  const auto count = static_cast<int>(state.range(0));
  hw::World world;
  for (int i = 0; i < count; ++i) world.createObject("o")->addComponent<Spinner>();
  world.frame(1 / 60.f);  // starts them
  for (auto _ : state) world.frame(1 / 60.f);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStepPerComponent)->Arg(1000)->Arg(10000)->Arg(100000);

std::string sceneOf(int objects) {
  std::string s =
      "name: big\ntemplates:\n  Item:\n    name: Item\n    components:\n"
      "      - type: Spinner\n        speed: 10\n    children:\n"
      "      - name: Shadow\n        position: [0, -10]\nobjects:\n"
      "  - name: Root\n    children:\n";
  // Half plain objects, half template instances (each of those makes two objects).
  int made = 1;
  for (int i = 0; made < objects; ++i) {
    if (i % 2 == 0) {
      s += "      - name: Plain" + std::to_string(i) + "\n        position: [" + std::to_string(i) +
           ", 5, 0]\n        components:\n          - type: Spinner\n"
           "            speed: " +
           std::to_string(i % 7) + "\n";
      made += 1;
    } else {
      s += "      - template: Item\n        name: Item" + std::to_string(i) + "\n";
      made += 2;
    }
  }
  return s;
}

void BM_LoadScene1000Objects(benchmark::State& state) {
  registerSpinner();
  const std::string text = sceneOf(1000);
  hw::SceneFiles files{hw::Content(".")};
  hw::log::setEcho(false);  // "scene loaded" once per iteration is noise here
  for (auto _ : state) {
    auto world = std::make_unique<hw::World>();
    world->beginBatch();
    auto errors = files.instantiate(*world, "big.yaml", text);
    if (!errors.empty()) state.SkipWithError(errors[0].text().c_str());
    world->commitScene(0, "big");
    benchmark::DoNotOptimize(world->objectCount());
    state.PauseTiming();  // tearing the world down is not part of the load
    world.reset();
    state.ResumeTiming();
  }
  hw::log::setEcho(true);
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

// A scene of `range(0)` root objects replacing the same scene: the old roots go, the new
// ones wake. Grows with the objects when loading is linear.
void BM_ReplaceSceneOfRoots(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::string text = "name: flat\nobjects:\n";
  for (int i = 0; i < count; ++i) text += "  - name: R" + std::to_string(i) + "\n";
  hw::SceneFiles files{hw::Content(".")};
  hw::log::setEcho(false);
  hw::World world;
  for (auto _ : state) {
    world.beginBatch();
    auto errors = files.instantiate(world, "flat.yaml", text);
    if (!errors.empty()) state.SkipWithError(errors[0].text().c_str());
    world.commitScene(0, "flat");
    benchmark::DoNotOptimize(world.objectCount());
  }
  hw::log::setEcho(true);
  state.counters["ns_per_root"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceSceneOfRoots)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
