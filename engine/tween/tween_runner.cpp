// TweenRunner: pauses, resumes and ends its tweens with its own lifecycle.
#include "engine/tween/tween_runner.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace hw {

// Each runner keeps only channel and id pairs; the tweens themselves belong to the world's
// TweenSystem and may end there at any time, so the list is pruned before it is used to pause or
// replace.
TweenRunner& TweenRunner::on(Object& o) {
  if (auto* r = o.getComponent<TweenRunner>()) return *r;
  return *o.addComponent<TweenRunner>();
}

void TweenRunner::run(Tween tween, Channel channel) {
  TweenSystem& s = TweenSystem::of(world());
  prune();
  for (Entry& e : tweens_)
    if (e.channel == channel) s.kill(e.id);
  // A killed tween counts as not alive at once, so this second pass drops the one just replaced;
  // erasing inside the loop would invalidate its iterators.
  prune();
  if (auto* r = s.find(tween.id())) r->flags |= tween_detail::kOwned;
  // A tween handed to a disabled runner starts out paused and waits for onEnable.
  s.setPaused(tween.id(), !isActiveAndEnabled());
  tweens_.push_back({channel, tween.id()});
}

bool TweenRunner::running() const {
  auto* s = world().system<TweenSystem>();
  return s && std::any_of(tweens_.begin(), tweens_.end(),
                          [s](const Entry& e) { return s->alive(e.id); });
}

void TweenRunner::onEnable() {
  setPaused(false);
}

void TweenRunner::onDisable() {
  setPaused(true);
}

void TweenRunner::onDestroy() {
  if (auto* s = world().system<TweenSystem>())
    for (Entry& e : tweens_) s->kill(e.id);
  tweens_.clear();
}

void TweenRunner::setPaused(bool paused) {
  auto* s = world().system<TweenSystem>();
  if (!s) return;
  prune();
  for (Entry& e : tweens_) s->setPaused(e.id, paused);
}

void TweenRunner::prune() {
  auto* s = world().system<TweenSystem>();
  if (!s) return;
  std::erase_if(tweens_, [s](const Entry& e) { return !s->alive(e.id); });
}

}  // namespace hw
