// Trigger detection per frame: 50 trigger targets and 20 moving items, as in a busy level.
// Beside it, Box2D's own world step on the same set (static sensors, dynamic bodies moved by
// SetTransform, filtered so that only item-against-target contacts are made, as ours), the
// cost we would pay for using the full world.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace {

constexpr int kTriggers = 50;
constexpr int kMovers = 20;

hw::Vec2 triggerAt(int i) {
  return {-900.f + 200.f * (i % 10), -400.f + 200.f * (i / 10)};
}
// Each item sweeps a circle across the grid at its own speed; frame t gives its position.
hw::Vec2 moverAt(int i, int frame) {
  float phase = 0.3f * i + frame * (0.01f + 0.001f * i);
  return {std::cos(phase) * (300.f + 25.f * i), std::sin(phase) * (200.f + 10.f * i)};
}

struct Counter : hw::Component {
  long* entries = nullptr;
  void onTriggerEnter(hw::Collider&) override { ++*entries; }
};

void BM_TriggerFrame(benchmark::State& state) {
  hw::World world;
  auto& physics = world.addSystem(std::make_unique<hw::PhysicsSystem>(world));
  long entries = 0;
  // Nested as scenes nest them: Canvas/Targets/Tn and Canvas/Tray/Slotn/Item.
  hw::Object* canvas = world.createObject("Canvas");
  hw::Object* targets = world.createObject("Targets", canvas);
  for (int i = 0; i < kTriggers; ++i) {
    hw::Object* t = world.createObject("T", targets);
    hw::Vec2 p = triggerAt(i);
    t->setLocalPosition({p.x, p.y, 0});
    auto* box = t->addComponent<hw::BoxCollider2D>();
    box->size = {150, 150};
    box->isTrigger = true;
    t->addComponent<Counter>()->entries = &entries;
  }
  hw::Object* tray = world.createObject("Tray", canvas);
  std::vector<hw::Object*> movers;
  for (int i = 0; i < kMovers; ++i) {
    hw::Object* slot = world.createObject("Slot", tray);
    hw::Object* item = world.createObject("Item", slot);
    if (i % 2)
      item->addComponent<hw::BoxCollider2D>()->size = {80, 80};
    else
      item->addComponent<hw::CircleCollider2D>()->radius = 40;
    movers.push_back(item);
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kMovers; ++i) {
      hw::Vec2 p = moverAt(i, frame);
      movers[static_cast<std::size_t>(i)]->setLocalPosition({p.x, p.y, 0});
    }
    physics.contacts(world);
  }
  state.counters["entries_per_frame"] =
      benchmark::Counter(static_cast<double>(entries) / static_cast<double>(frame));
}
BENCHMARK(BM_TriggerFrame)->Unit(benchmark::kMicrosecond);

// The same with nothing moving: the floor cost of following 70 transforms.
void BM_TriggerFrameAtRest(benchmark::State& state) {
  hw::World world;
  auto& physics = world.addSystem(std::make_unique<hw::PhysicsSystem>(world));
  for (int i = 0; i < kTriggers + kMovers; ++i) {
    hw::Object* t = world.createObject("T");
    hw::Vec2 p = i < kTriggers ? triggerAt(i) : moverAt(i - kTriggers, 0);
    t->setLocalPosition({p.x, p.y, 0});
    auto* box = t->addComponent<hw::BoxCollider2D>();
    box->isTrigger = i < kTriggers;
  }
  for (auto _ : state) physics.contacts(world);
}
BENCHMARK(BM_TriggerFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_Box2dWorldStep(benchmark::State& state) {
  constexpr float s = 0.01f;  // layout units to Box2D units
  constexpr std::uint16_t kSensorBit = 1, kMoverBit = 2;
  b2World world({0, 0});
  struct Listener : b2ContactListener {
    long entries = 0;
    void BeginContact(b2Contact*) override { ++entries; }
  } listener;
  world.SetContactListener(&listener);
  for (int i = 0; i < kTriggers; ++i) {
    b2BodyDef def;
    hw::Vec2 p = triggerAt(i);
    def.position = {p.x * s, p.y * s};
    b2PolygonShape shape;
    shape.SetAsBox(75 * s, 75 * s);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.isSensor = true;
    fixture.filter.categoryBits = kSensorBit;
    fixture.filter.maskBits = kMoverBit;
    world.CreateBody(&def)->CreateFixture(&fixture);
  }
  std::vector<b2Body*> movers;
  for (int i = 0; i < kMovers; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(40 * s, 40 * s);
    b2CircleShape circle;
    circle.m_radius = 40 * s;
    b2FixtureDef fixture;
    fixture.shape = i % 2 ? static_cast<b2Shape*>(&box) : static_cast<b2Shape*>(&circle);
    fixture.density = 1;
    // Only against the sensors, as ours: two items never make a contact.
    fixture.filter.categoryBits = kMoverBit;
    fixture.filter.maskBits = kSensorBit;
    body->CreateFixture(&fixture);
    movers.push_back(body);
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kMovers; ++i) {
      hw::Vec2 p = moverAt(i, frame);
      movers[static_cast<std::size_t>(i)]->SetTransform({p.x * s, p.y * s}, 0);
    }
    world.Step(1 / 60.f, 8, 3);
  }
  state.counters["entries_per_frame"] =
      benchmark::Counter(static_cast<double>(listener.entries) / static_cast<double>(frame));
}
BENCHMARK(BM_Box2dWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
