// Steps animators, then particle systems, once per frame in game time.
#include "engine/fx/fx_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace hw {

void FxSystem::track(Animator& animator) {
  Handle<Animator> h(&animator);
  // Tracking a component twice has no effect; a second entry would step it twice per frame.
  if (std::find(animators_.begin(), animators_.end(), h) == animators_.end())
    animators_.push_back(h);
}

void FxSystem::track(ParticleSystem& system) {
  Handle<ParticleSystem> h(&system);
  if (std::find(particleSystems_.begin(), particleSystems_.end(), h) == particleSystems_.end())
    particleSystems_.push_back(h);
}

std::vector<ParticleSystem*> FxSystem::particleSystems() const {
  std::vector<ParticleSystem*> out;
  for (auto& h : particleSystems_)
    if (ParticleSystem* p = h.get()) out.push_back(p);
  return out;
}

void FxSystem::postUpdate(World& world) {
  const float dt = world.time().deltaTime;
  // Index loops over the sizes at the start: an event may wake new components.
  const std::size_t animatorCount = animators_.size();
  for (std::size_t i = 0; i < animatorCount; ++i) {
    // Looked up afresh by index each time, since an earlier step may have destroyed this animator
    // or grown the vector, which invalidates iterators.
    Animator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled()) a->step(dt);
  }
  // Read after the animators have run, so a particle system that registers during their loop is
  // still stepped this frame.
  const std::size_t systemCount = particleSystems_.size();
  for (std::size_t i = 0; i < systemCount; ++i) {
    ParticleSystem* p = particleSystems_[i].get();
    if (p && p->isActiveAndEnabled()) p->step(dt);
  }
  // Left until both loops are done, because erasing entries would shift the indices they use.
  prune();
}

void FxSystem::sceneUnloaded(World&) {
  prune();
}

// remove_if keeps the survivors in their order, so the stepping order stays the order of
// registration.
void FxSystem::prune() {
  auto dead = [](const auto& h) { return !h; };
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), dead), animators_.end());
  particleSystems_.erase(std::remove_if(particleSystems_.begin(), particleSystems_.end(), dead),
                         particleSystems_.end());
}

}  // namespace hw
