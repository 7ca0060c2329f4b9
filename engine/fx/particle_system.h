// ParticleSystem: an emitter of short-lived sprites (fireworks, ribbons, smoke, sawdust).
//
// Contracts:
//   play() starts an emission cycle from its beginning (live particles stay); stop() ends
//     emission at once and live particles finish their lives; clear() removes them all.
//   isPlaying() is true from play() until stop(), or until a non-looping cycle has ended
//     and its last particle has died.
//   The FxSystem steps every active and enabled system in game time (time scale 0 freezes
//     it); a system on an inactive object neither emits nor ages.
//   Random choices come from a stream seeded by the run's seed and the object's path.
//   particles() is the live state for drawing; do not keep references across frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/fx/fx_random.h"
#include "engine/scene/asset_refs.h"

namespace hw {

class Registry;

// A value picked uniformly between min and max for each particle (authored as 5 or [3, 6]).
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT(google-explicit-constructor)
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

// `count` particles at `time` seconds into each emission cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
};

// How a particle's colour is chosen from `colors`.
enum class ParticleColorMode {
  Gradient,  // over its life, through the colours in order (one colour: constant)
  Random,    // one of the colours, picked at birth, kept for its life
};

// What the renderer draws for a particle when `sprite` is empty.
enum class ParticleShape { Circle, Star };

struct Particle {
  // What is drawn: world position, diameter in world units, colour, rotation (degrees).
  Vec3 position;
  float size = 0;
  Color color;
  float rotation = 0;
  // Simulation state: position, velocity and rotation in the simulation space (world, or
  // the emitter's local space), age and lifetime in seconds.
  Vec2 simPosition;
  Vec2 velocity;
  float simRotation = 0;
  float age = 0, lifetime = 1;
  float startSize = 0, endSize = 0;
  float spin = 0;  // degrees per second
  int colorIndex = 0;
};

class ParticleSystem : public Component {
 public:
  // Authored settings.
  bool playOnAwake = false;
  bool loop = false;
  float duration = 1;                 // seconds of one emission cycle
  float rate = 10;                    // particles per second while emitting
  std::vector<ParticleBurst> bursts;  // extra particles at times in the cycle
  FloatRange lifetime = 1;            // seconds
  FloatRange speed = {100, 200};      // units per second
  float direction = 90;               // degrees, 90 = up (the emitter's rotation adds)
  float spread = 30;                  // degrees of the emission cone; 360: all around
  float gravity = 0;                  // downward acceleration, units per second²
  FloatRange startSize = 24;          // diameter at birth
  FloatRange endSize = 24;            // diameter at death
  FloatRange startRotation = 0;       // degrees
  FloatRange spin = 0;                // degrees per second
  std::vector<Color> colors = {{1, 1, 1, 1}, {1, 1, 1, 0}};
  ParticleColorMode colorMode = ParticleColorMode::Gradient;
  SpriteRef sprite;  // empty: the renderer draws `shape`
  ParticleShape shape = ParticleShape::Circle;
  float radius = 0;  // particles are born within this circle
  int maxParticles = 500;
  bool simulateInWorldSpace = false;        // true: particles stay put when the emitter moves
  std::string sortingLayer = "Foreground";  // drawn like a sprite of this layer and order
  int orderInLayer = 0;

  void play();
  void stop();
  void clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  std::size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by `dt` game seconds (the FxSystem calls it every frame).
  void step(float dt);

  // Re-seeds the random stream (the FxSystem seeds each system when it wakes).
  void seed(std::uint64_t seed) { rng_.reseed(seed); }

  void awake() override;

 private:
  void emit(int count, float age);

  std::vector<Particle> particles_;
  Rng rng_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  std::size_t nextBurst_ = 0;
  float rateDebt_ = 0;  // fractional particles owed by the rate
  std::vector<ParticleBurst> sortedBursts_;
};

void registerParticleSystem(Registry& r);

}  // namespace hw
