// FxSystem: steps every animator and particle system after the components' updates, in
// game time, and hands each particle system its random stream from the run's seed.
//
// Contracts:
//   Animators step before particle systems, so an animation event that plays an effect
//     emits in the same frame.
//   Components register themselves when they wake; dead ones drop out on their own.
//   Something added while a frame's step runs is first stepped the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace hw {

class Animator;
class ParticleSystem;

class FxSystem : public System {
 public:
  explicit FxSystem(std::uint64_t seed = 1) : seed_(seed) {}

  std::uint64_t seed() const { return seed_; }

  void track(Animator& animator);
  void track(ParticleSystem& system);

  // Every live particle system (active or not), in the order they woke.
  std::vector<ParticleSystem*> particleSystems() const;

  void postUpdate(World& world) override;
  void sceneUnloaded(World& world) override;

 private:
  void prune();

  std::uint64_t seed_;
  std::vector<Handle<Animator>> animators_;
  std::vector<Handle<ParticleSystem>> particleSystems_;
};

}  // namespace hw
