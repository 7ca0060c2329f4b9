// A busy room, headless: the cost of a whole frame but drawing, in microseconds.
//
// 80 sprites (64 x 64) in a 16-column grid, 40 of them with an endless yoyo tween (by turns a
// move by (+30, +20), a scale to 1.5 and a turn to 180 degrees; 0.5 + 0.05 i seconds; OutQuad
// there, so InQuad on the way back), ten 80 x 80 trigger boxes along y 360 and one 40 x 40
// trigger box sweeping across them. 60 warm-up frames, then 600 frames of 1/60 s per
// iteration. BM_BusyRoom/K builds K such rooms' worth of objects under the one room (K
// sweepers, each on its own row of boxes), so the frame should grow no faster than K. The last
// line reads "busy room us per frame: X" (K = 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/median_summary.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/sprite_renderer.h"

namespace {

constexpr float kDt = 1 / 60.f;
constexpr int kFrames = 600;

struct EntryCounter : hw::Component {
  long* entries = nullptr;
  void onTriggerEnter(hw::Collider&) override { ++*entries; }
};

// Goes back and forth along the row of boxes.
struct Sweeper : hw::Component {
  float speed = 600;
  void update() override {
    hw::Vec3 p = object().localPosition();
    p.x += speed * world().time().deltaTime;
    if (p.x > 1200 || p.x < 0) speed = -speed;
    object().setLocalPosition(p);
  }
};

void BM_BusyRoom(benchmark::State& state) {
  hw::World world;
  hw::TweenSystem::of(world);
  world.addSystem(std::make_unique<hw::PhysicsSystem>(world));
  long entries = 0;
  const auto rooms = static_cast<int>(state.range(0));

  hw::Object* room = world.createObject("Room");
  for (int i = 0; i < 80 * rooms; ++i) {
    hw::Object* o = world.createObject("Item", room);
    o->setLocalPosition({-570.f + 76.f * (i % 16), -300.f + 120.f * (i / 16 % 5), 0});
    o->addComponent<hw::SpriteRenderer>()->size = {64, 64};
    if (i % 80 >= 40) continue;
    float seconds = 0.5f + 0.05f * static_cast<float>(i % 80);
    hw::Tween t = i % 3 == 0   ? hw::tween::moveLocal(*o, {30, 20, 0}, seconds).relative()
                  : i % 3 == 1 ? hw::tween::scale(*o, 1.5f, seconds)
                               : hw::tween::rotateLocal(*o, {0, 0, 180}, seconds);
    t.ease(hw::Ease::OutQuad).loops(-1, hw::LoopMode::Yoyo);
  }
  for (int r = 0; r < rooms; ++r) {
    const float row = 360.f + 200.f * static_cast<float>(r);
    for (int k = 0; k < 10; ++k) {
      hw::Object* box = world.createObject("Box", room);
      box->setLocalPosition({100.f + 110.f * static_cast<float>(k), row, 0});
      auto* c = box->addComponent<hw::BoxCollider2D>();
      c->size = {80, 80};
      c->isTrigger = true;
      box->addComponent<EntryCounter>()->entries = &entries;
    }
    hw::Object* sweeper = world.createObject("Sweeper", room);
    sweeper->setLocalPosition({0, row, 0});
    auto* c = sweeper->addComponent<hw::BoxCollider2D>();
    c->size = {40, 40};
    c->isTrigger = true;
    sweeper->addComponent<Sweeper>();
  }

  for (int f = 0; f < 60; ++f) world.frame(kDt);
  entries = 0;
  long frames = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) world.frame(kDt);
    frames += kFrames;
  }
  // About 0.083 per room: a sweeper crosses its ten boxes once every two seconds.
  state.counters["entries_per_frame"] = static_cast<double>(entries) / static_cast<double>(frames);
}
BENCHMARK(BM_BusyRoom)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  hw::bench::MedianSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  // The benchmark's unit is the microsecond: CPU time per iteration of kFrames frames.
  auto usPerFrame = [&](const std::string& rooms) {
    const auto* run = summary.median("BM_BusyRoom/" + rooms);
    return run ? run->GetAdjustedCPUTime() / kFrames : 0.0;
  };
  const double one = usPerFrame("1");
  for (const char* k : {"10", "100"})
    if (usPerFrame(k) > 0 && one > 0)
      std::printf("busy room x%s us per frame: %.2f (%.1fx the single room)\n", k, usPerFrame(k),
                  usPerFrame(k) / one);
  std::printf("busy room us per frame: %.2f\n", one);
  benchmark::Shutdown();
  return summary.exitCode();
}
