// Particle emission (rate and bursts over a cycle), ballistic motion, looks, registration.
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/fx_system.h"
#include "engine/fx/particle_codecs.h"
#include "engine/scene/registry.h"

namespace hw {
namespace {

// Bounds that keep one step finite whatever the authored numbers are.
constexpr float kMinCycle = 0.01f;
constexpr int kMaxCyclesPerStep = 1000;
constexpr float kMinLifetime = 0.001f;
constexpr float kMaxBirthsPerStep = 1e9f;

float pick(Rng& rng, const FloatRange& r) {
  return rng.range(r.min, r.max);
}

// Exact under constant gravity, so a particle's path does not depend on the frame rate.
void advance(Particle& p, float t, float gravity) {
  p.simPosition.x += p.velocity.x * t;
  p.simPosition.y += p.velocity.y * t - 0.5f * gravity * t * t;
  p.velocity.y -= gravity * t;
  p.simRotation += p.spin * t;
}

Color gradient(const std::vector<Color>& colors, float t) {
  if (colors.size() == 1) return colors[0];
  float x = t * static_cast<float>(colors.size() - 1);
  auto i = std::min(static_cast<std::size_t>(x), colors.size() - 2);
  return lerp(colors[i], colors[i + 1], x - static_cast<float>(i));
}

// The emitter's local-to-world map as a 2D affine transform (origin and axes).
struct Affine {
  Vec3 origin, ex, ey;
  Vec3 apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
};

Affine emitterTransform(const Object& o) {
  Vec3 origin = o.localToWorld({0, 0, 0});
  return {origin, o.localToWorld({1, 0, 0}) - origin, o.localToWorld({0, 1, 0}) - origin};
}

// What is drawn: world position, size, rotation and colour at the particle's age.
void refreshLook(const ParticleSystem& ps, Particle& p, const Affine& toWorld) {
  const float life = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  const Object& o = ps.object();
  const auto& colors = ps.colors;
  if (ps.simulateInWorldSpace) {
    p.position = {p.simPosition.x, p.simPosition.y, o.position().z};
    p.size = lerp(p.startSize, p.endSize, life);
    p.rotation = p.simRotation;
  } else {
    p.position = toWorld.apply(p.simPosition);
    p.size = lerp(p.startSize, p.endSize, life) * std::abs(o.lossyScale().x);
    p.rotation = p.simRotation + o.rotation().z;
  }
  if (colors.empty())
    p.color = {1, 1, 1, 1};
  else if (ps.colorMode == ParticleColorMode::Random)
    p.color = colors[std::min(static_cast<std::size_t>(p.colorIndex), colors.size() - 1)];
  else
    p.color = gradient(colors, life);
}

}  // namespace

void ParticleSystem::awake() {
  // The stream is named by the object's path and this component's place on it, so a scene
  // plays the same effects under the same seed whatever else happens in the run.
  std::size_t index = 0;
  for (auto& c : object().components()) {
    if (c.get() == this) break;
    ++index;
  }
  FxSystem* fx = world().system<FxSystem>();
  seed(mixSeed(fx ? fx->seed() : 1, object().path() + "#" + std::to_string(index)));
  if (fx) fx->track(*this);
  if (playOnAwake) play();
}

void ParticleSystem::play() {
  sortedBursts_ = bursts;
  std::stable_sort(sortedBursts_.begin(), sortedBursts_.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  nextBurst_ = 0;
  rateDebt_ = 0;
}

void ParticleSystem::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::clear() {
  particles_.clear();
}

void ParticleSystem::step(float dt) {
  if (dt <= 0) return;  // paused (time scale 0): nothing moves, nothing is born
  for (Particle& p : particles_) {
    p.age += dt;
    advance(p, dt, gravity);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const float cycle = std::max(duration, kMinCycle);
  float consumed = 0;  // seconds of this step already emitted for
  for (int guard = 0; emitting_ && guard < kMaxCyclesPerStep; ++guard) {
    const float segment = std::max(0.f, std::min(dt - consumed, cycle - cycleTime_));
    const float segmentEnd = cycleTime_ + segment;
    while (nextBurst_ < sortedBursts_.size() && sortedBursts_[nextBurst_].time <= segmentEnd) {
      const ParticleBurst& b = sortedBursts_[nextBurst_++];
      const float bornAt = consumed + std::max(0.f, b.time - cycleTime_);
      emit(b.count, dt - bornAt);
    }
    if (rate > 0) {
      // Evenly spaced births; rateDebt_ is the time since the last one.
      const float interval = 1.f / rate;
      const float available = rateDebt_ + segment;
      // An absurd rate (1e30 per second) must not overflow the count; births past the room
      // are dropped anyway.
      const float owed = available / interval;
      const long long due = owed < kMaxBirthsPerStep ? static_cast<long long>(owed)
                                                     : static_cast<long long>(kMaxBirthsPerStep);
      const long long room = std::max(
          0LL, static_cast<long long>(maxParticles) - static_cast<long long>(particles_.size()));
      for (long long k = 0; k < std::min(due, room); ++k) {
        const float bornAt = consumed + interval * static_cast<float>(k + 1) - rateDebt_;
        emit(1, dt - bornAt);
      }
      rateDebt_ = owed < kMaxBirthsPerStep ? available - static_cast<float>(due) * interval : 0;
    }
    cycleTime_ = segmentEnd;
    consumed += segment;
    if (cycleTime_ < cycle) break;
    if (!loop) {
      emitting_ = false;
      break;
    }
    cycleTime_ = 0;  // the next cycle begins now: its bursts at 0 fire in this step too
    nextBurst_ = 0;
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;

  const Affine toWorld = emitterTransform(object());
  for (Particle& p : particles_) refreshLook(*this, p, toWorld);
}

void ParticleSystem::emit(int count, float age) {
  const Object& o = object();
  const float worldRotation = simulateInWorldSpace ? o.rotation().z : 0.f;
  for (int i = 0; i < count; ++i) {
    if (particles_.size() >= static_cast<std::size_t>(std::max(maxParticles, 0))) return;
    Particle p;
    const float angle = degToRad(direction + worldRotation + rng_.range(-spread / 2, spread / 2));
    const float r = radius * std::sqrt(rng_.unit());
    const float around = rng_.unit() * 2 * kPi;
    const Vec2 offset{r * std::cos(around), r * std::sin(around)};
    const float s = pick(rng_, speed);
    p.lifetime = std::max(pick(rng_, lifetime), kMinLifetime);
    p.startSize = pick(rng_, startSize);
    p.endSize = pick(rng_, endSize);
    p.simRotation = pick(rng_, startRotation);
    p.spin = pick(rng_, spin);
    p.colorIndex =
        colorMode == ParticleColorMode::Random ? rng_.below(static_cast<int>(colors.size())) : 0;
    p.simPosition = simulateInWorldSpace ? o.localToWorld({offset.x, offset.y, 0}).xy() : offset;
    p.velocity = {std::cos(angle) * s, std::sin(angle) * s};
    // Born part-way through the step: move it by the part it has lived.
    p.age = std::max(age, 0.f);
    if (p.age >= p.lifetime) continue;
    advance(p, p.age, gravity);
    particles_.push_back(p);
  }
}

void registerParticleSystem(Registry& r) {
  r.add<ParticleSystem>("ParticleSystem")
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("loop", &ParticleSystem::loop)
      .field("duration", &ParticleSystem::duration)
      .field("rate", &ParticleSystem::rate)
      .field("bursts", &ParticleSystem::bursts)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("direction", &ParticleSystem::direction)
      .field("spread", &ParticleSystem::spread)
      .field("gravity", &ParticleSystem::gravity)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("spin", &ParticleSystem::spin)
      .field("colors", &ParticleSystem::colors)
      .enumField("colorMode", &ParticleSystem::colorMode,
                 {{"gradient", ParticleColorMode::Gradient}, {"random", ParticleColorMode::Random}})
      .field("sprite", &ParticleSystem::sprite)
      .enumField("shape", &ParticleSystem::shape,
                 {{"circle", ParticleShape::Circle}, {"star", ParticleShape::Star}})
      .field("radius", &ParticleSystem::radius)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("simulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
      .field("sortingLayer", &ParticleSystem::sortingLayer)
      .field("orderInLayer", &ParticleSystem::orderInLayer)
      .method("Play", &ParticleSystem::play)
      .method("Stop", &ParticleSystem::stop)
      .method("Clear", &ParticleSystem::clear);
}

}  // namespace hw
