// Clip playback: passes, loops, events in time order, pose sampling, registration.
#include "engine/fx/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/fx_system.h"
#include "engine/scene/registry.h"

namespace hw {
namespace {

// Bounds that keep one step finite whatever the authored numbers are.
constexpr float kMinLength = 0.001f;
// Together with kMinLength this bounds the loop in step(). Play time left over after the last
// allowed pass is dropped, not carried into the next step: a looping 0.001 s clip given 2 s runs
// 1000 passes and comes to rest at time 0.
constexpr int kMaxPassesPerStep = 1000;
// Frame times summed in floats fall a hair short of round times: sixty 1/60 s steps must
// reach the end of a one-second clip on the sixtieth frame, not the sixty-first.
constexpr float kTimeSlack = 1e-4f;

}  // namespace

void Animator::awake() {
  if (FxSystem* fx = world().system<FxSystem>()) fx->track(*this);
  // Testing for clips here keeps an animator without any from logging the error that play()
  // raises.
  if (playOnAwake && !clips.empty()) play();
}

void Animator::play() {
  if (clips.empty()) {
    log::error("Animator on '" + object().path() + "' has no clip to play");
    return;
  }
  begin(0);
}

bool Animator::play(std::string_view name) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      begin(i);
      return true;
    }
  log::error("Animator on '" + object().path() + "' has no clip '" + std::string(name) + "'");
  return false;
}

// Leaves time_ and the pose alone. Changing run_ makes a step() that is in the middle of firing an
// event return instead of going on.
void Animator::stop() {
  playing_ = false;
  ++run_;
}

bool Animator::isPlaying(std::string_view name) const {
  const AnimationClip* c = currentClip();
  return playing_ && c && c->name == name;
}

// The index is checked on each call because `clips` is public and may have shrunk since begin()
// stored it.
const AnimationClip* Animator::currentClip() const {
  return hasClip_ && clip_ < clips.size() ? &clips[clip_] : nullptr;
}

const AnimationClip* Animator::findClip(std::string_view name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// Resets the playback state but sets no pose; the first step() does that. The new run_ tells a
// step() already under way, whose event led here, that its clip and position are out of date.
void Animator::begin(std::size_t clipIndex) {
  clip_ = clipIndex;
  hasClip_ = true;
  playing_ = true;
  time_ = 0;
  nextEvent_ = 0;
  ++run_;
  const AnimationClip& clip = clips[clipIndex];
  order_.resize(clip.events.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Sorts indices, so the clip keeps its authored order. Stable, so events at the same time fire
  // as authored: times 0.5, 0.2, 0.5 give the order 1, 0, 2.
  std::stable_sort(order_.begin(), order_.end(), [&clip](std::size_t a, std::size_t b) {
    return clip.events[a].time < clip.events[b].time;
  });
  bind(clip);
}

// Resolves names once per start, so that applyPose() need not search each frame. bindings_ stays
// parallel to the tracks: a track that fails is logged and keeps a null target, which applyPose()
// skips.
void Animator::bind(const AnimationClip& clip) {
  bindings_.assign(clip.tracks.size(), Binding{});
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    Binding& b = bindings_[i];
    std::string why;
    if (!resolveProperty(track.property, b.property, why)) {
      log::error("Animator on '" + object().path() + "', clip '" + clip.name + "': " + why);
      continue;
    }
    Object* target = track.target.empty() ? &object() : object().find(track.target);
    if (!target) {
      log::error("Animator on '" + object().path() + "', clip '" + clip.name + "': no child '" +
                 track.target + "'");
      continue;
    }
    b.target = target;
    if (b.property.type)
      for (auto& c : target->components())
        if (c->type() == b.property.type) b.component = c.get();
  }
}

// The handle comes first because the other terms read members, which are gone once an event has
// destroyed the animator.
bool Animator::stillRunning(const Handle<Animator>& self, unsigned run) const {
  return self && run_ == run && playing_ && isActiveAndEnabled();
}

bool Animator::applyPose(const AnimationClip& clip, float t) {
  Handle<Animator> self(this);
  const std::size_t count = std::min(clip.tracks.size(), bindings_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const AnimationTrack& track = clip.tracks[i];
    const Binding& b = bindings_[i];
    Object* target = b.target.get();
    if (!target) continue;
    // A boolean has no values between its keys, so such a track steps whatever its authored
    // interpolation.
    const Interpolation mode = b.property.boolean() ? Interpolation::Step : track.interpolation;
    const float v = sampleKeys(track.keys, mode, t);
    if (b.property.property) {
      b.property.property->apply(*target, v);
    } else if (Component* c = b.component.get()) {
      b.property.method->call(*c, CallArg(v));
    }
    // Setting `active` runs other components' hooks, which may destroy this one.
    if (!self) return false;
  }
  return true;
}

void Animator::fire(const AnimationClip& clip, const AnimationEvent& event) {
  // Handles first: a called method may add or destroy components of the object.
  std::vector<Handle<Component>> receivers;
  for (auto& c : object().components())
    if (const TypeInfo* t = typeInfoOf(*c); t && t->method(event.method))
      receivers.emplace_back(c.get());
  if (receivers.empty()) {
    log::error("animation event '" + event.method + "' of clip '" + clip.name + "' on '" +
               object().path() + "': no component has that method");
    return;
  }
  for (auto& h : receivers)
    if (Component* c = h.get()) callMethod(*c, event.method, event.arg);
}

void Animator::step(float dt) {
  // A speed of zero or below holds the clip; negative speeds do not play it backwards.
  if (!playing_ || dt <= 0 || speed <= 0) return;
  const AnimationClip* clip = currentClip();
  if (!clip) {
    playing_ = false;
    return;
  }
  if (bindings_.size() != clip->tracks.size() || order_.size() != clip->events.size()) {
    // The clip was edited in code while it played: start it over with the new data.
    begin(clip_);
  }
  Handle<Animator> self(this);
  // Taken after the possible begin() above, which changes run_; an earlier copy would end this
  // step at its first event.
  const unsigned run = run_;
  const float length = std::max(clip->length, kMinLength);
  float remaining = dt * speed;
  for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
    // With length 1, time_ 0.9 and remaining 0.3, target is 1.2: this pass ends at 1, and a
    // looping clip carries 0.2 into a second pass from 0.
    float target = time_ + remaining;
    if (target < length && target + kTimeSlack >= length) target = length;
    const float end = std::min(target, length);
    while (nextEvent_ < order_.size()) {
      const AnimationEvent& event = clip->events[order_[nextEvent_]];
      if (event.time > end + kTimeSlack) break;
      // Advanced before the event fires, so an event that pauses the animator is not fired again
      // on resuming.
      ++nextEvent_;
      time_ = std::max(time_, event.time);
      // The event sees the pose of its own moment.
      if (!applyPose(*clip, time_) || !stillRunning(self, run)) return;
      fire(*clip, event);
      // After a pause the rest of this step's time is dropped. time_ stays at the event's moment
      // and playback resumes from there with the next event.
      if (!stillRunning(self, run)) return;
    }
    time_ = end;
    if (target < length) break;
    if (!clip->loop) {
      applyPose(*clip, length);
      // Applying the last pose can run hooks that start another clip. run_ then differs, and the
      // new clip's playing_ must not be cleared.
      if (self && run_ == run) playing_ = false;
      return;
    }
    // Next pass: its events from time 0 on fire in this step too.
    remaining = target - length;
    time_ = 0;
    nextEvent_ = 0;
  }
  applyPose(*clip, time_);
}

void registerAnimator(Registry& r) {
  // The cast picks the overload of play() without arguments.
  r.add<Animator>("Animator")
      .field("clips", &Animator::clips)
      .field("playOnAwake", &Animator::playOnAwake)
      .field("speed", &Animator::speed)
      .method("Play", static_cast<void (Animator::*)()>(&Animator::play))
      .method("PlayClip", &Animator::playClipByName)
      .method("Stop", &Animator::stop);
}

}  // namespace hw
