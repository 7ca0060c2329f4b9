// The tween stepper: each record advances by the frame's time, wraps its loops, writes its value.
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/tween/tween_property.h"

namespace hw {

using namespace tween_detail;

namespace {

enum Event : unsigned { kStartEvent = 1, kCompleteEvent = 2 };

// Frame times summed in float land a hair short of a duration; this much counts as the end.
constexpr float kAlmostOne = 1 - 1e-4f;

float wrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Takes the start values from the target (unless fixed at creation) and resolves the end.
void begin(Record& r, void* target, const Callbacks& cb) {
  r.flags |= kStarted;
  if (r.flags & kFromSet) return;
  int n = channels(r.prop);
  float now[4] = {};  // readValue fills the channels the property has
  readValue(r, target, cb, now);
  for (int c = 0; c < n; ++c) {
    r.from[c] = now[c];
    if (r.flags & kRelative) r.to[c] += now[c];
    if (c < 3 && (r.flags & (kKeepX << c))) r.to[c] = now[c];
    if (r.flags & kShortest) r.to[c] = now[c] + wrapDegrees(r.to[c] - now[c]);
  }
}

// The end of a pass was reached: moves on to the next pass (keeping the time left over) and
// returns false, or returns true when the last pass is done. t is the progress to write.
bool endOfPass(Record& r, float& t) {
  if (r.duration <= 0 || r.loops == 1) {
    t = 1;
    return true;
  }
  float over = std::max(0.f, r.elapsed - r.duration);
  // A long frame can cover several passes; skip the whole ones.
  float whole = std::min(over * r.invDuration, 1e6f);
  auto extra = static_cast<std::int32_t>(whole);
  std::int32_t passes = 1 + extra;
  if (r.loops > 0 && passes >= r.loops) {
    if ((r.flags & kYoyo) && ((r.loops - 1) & 1)) r.flags ^= kBackward;
    t = 1;
    return true;
  }
  if (r.loops > 0) r.loops -= passes;
  r.elapsed = over - static_cast<float>(extra) * r.duration;
  if ((r.flags & kYoyo) && (passes & 1)) r.flags ^= kBackward;
  t = std::min(r.elapsed * r.invDuration, 1.f);
  return false;
}

// Writes the value of a property other than Field at eased progress e (u: the pass's time).
// `callbacks` is the table by slot (getter/setter tweens keep their setter there).
[[gnu::noinline]] void writeProperty(const Record& r, void* target, const Callbacks* callbacks,
                                     float u, float e) {
  float v[4];
  int n = channels(r.prop);
  for (int c = 0; c < n; ++c) v[c] = r.from[c] + (r.to[c] - r.from[c]) * e;
  if (r.prop == Prop::LocalJump || r.prop == Prop::Jump) {
    // The arcs follow the pass's time, not its ease: each is a parabola of height from[3].
    float jumps = std::max(1.f, r.to[3]);
    float a = u * jumps;
    float k = a - std::floor(a);
    if (u >= 1) k = 0;
    v[1] += r.from[3] * 4 * k * (1 - k);
  }
  writeValue(r, target, &callbacks[r.slot], v);
}

// Writes the value at progress t (0..1 of the pass). Returns whether anything else may have
// run: a property's setter (which may make objects or tweens); a plain float write is not.
HW_EASE_INLINE bool write(const Record& r, void* target, const Callbacks* callbacks, float t) {
  float u = (r.flags & kBackward) ? 1 - t : t;
  float e = evaluateEase(r.ease, u);
  if (r.prop == Prop::Field) {  // generic floats: the common case, kept in the loop
    *r.fieldPointer() = r.from[0] + (r.to[0] - r.from[0]) * e;
    return false;
  }
  writeProperty(r, target, callbacks, u, e);
  return true;
}

}  // namespace

TweenSystem& TweenSystem::of(World& world) {
  if (auto* s = world.system<TweenSystem>()) return *s;
  return world.addSystem(std::make_unique<TweenSystem>());
}

void TweenSystem::postUpdate(World& world) {
  advance(world.time().deltaTime, world.time().unscaledDeltaTime);
}

void TweenSystem::sceneUnloaded(World&) {
  // Delayed tweens of the old scene would otherwise wait out their delay before noticing.
  for (Record& r : records_)
    if (!handles::resolve(r.target)) r.flags |= kDead, dirty_ = true;
  if (!stepping_) compact();
}

void TweenSystem::advance(float dt, float realDt) {
  if (stepping_) return;
  if (dirty_) compact();
  stepping_ = true;
  const std::size_t count = records_.size();  // tweens created from here on wait a frame
  // The arrays in locals: the compiler cannot tell that a field write leaves them alone, and
  // would load them again for every tween. Reloaded after whatever may grow them (actions,
  // property setters).
  Record* records = records_.data();
  const Callbacks* callbacks = callbacks_.data();
  const handles::Slot* slots = handles::slotData;
  std::uint32_t slotCount = handles::slotCount;
  auto reload = [&] {
    records = records_.data();
    callbacks = callbacks_.data();
    slots = handles::slotData;
    slotCount = handles::slotCount;
  };
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = records[i];
    const std::uint16_t f = r.flags;
    const float d = (f & kRealTime) ? realDt : dt;
    // The plain case, a started tween in mid-pass, stays in this loop. An instant tween ends
    // at its start, so it never gets here.
    if ((f & (kDead | kPaused | kStarted)) == kStarted && d > 0) {
      const float elapsed = r.elapsed + d;
      const float t = elapsed * r.invDuration;
      // handles::resolve on the local copy (slot 0, the null handle's, has no target).
      const HandleId h = r.target;
      void* target = h.index < slotCount && slots[h.index].generation == h.generation
                         ? slots[h.index].target
                         : nullptr;
      if (t < kAlmostOne && target) [[likely]] {
        r.elapsed = elapsed;
        if (write(r, target, callbacks, t)) reload();
        continue;
      }
    }
    if (!(f & (kDead | kPaused)) && d > 0) {
      stepRare(i, d);
      reload();
    }
  }
  stepping_ = false;
  if (dirty_) compact();
}

void TweenSystem::stepRare(std::size_t index, float d) {
  Record& r = records_[index];
  r.elapsed += d;
  if (r.elapsed < 0) return;  // waiting out its delay
  void* target = handles::resolve(r.target);
  if (!target) {
    r.flags |= kDead;
    dirty_ = true;
    return;
  }
  unsigned events = 0;
  if (!(r.flags & kStarted)) {
    begin(r, target, callbacks_[r.slot]);
    if (callbacks_[r.slot].onStart) events |= kStartEvent;
  }
  float t = r.elapsed * r.invDuration;
  if (t >= kAlmostOne || r.duration <= 0) {
    if (endOfPass(r, t)) {
      r.flags |= kDead;
      dirty_ = true;
      events |= kCompleteEvent;
    }
  }
  (void)write(r, target, callbacks_.data(), t);
  if (events) fire(index, events);  // may add records: r is not used after this
}

void TweenSystem::fire(std::size_t index, unsigned events) {
  std::uint32_t slot = records_[index].slot;
  if (events & kStartEvent) {
    auto action = std::move(callbacks_[slot].onStart);
    callbacks_[slot].onStart = nullptr;
    action();
  }
  if ((events & kCompleteEvent) && !(records_[index].flags & kKilled)) {
    auto action = std::move(callbacks_[slot].onComplete);
    callbacks_[slot].onComplete = nullptr;
    if (action) action();
  }
}

void TweenSystem::compact() {
  dirty_ = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.flags & kDead) {
      Slot& s = slots_[r.slot];
      ++s.generation;
      callbacks_[r.slot] = {};
      freeSlots_.push_back(r.slot);
      continue;
    }
    if (kept != i) records_[kept] = r;
    slots_[records_[kept].slot].dense = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  records_.resize(kept);
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(std::count_if(
      records_.begin(), records_.end(), [](const Record& r) { return !(r.flags & kDead); }));
}

std::size_t TweenSystem::killTarget(HandleId target) {
  std::size_t n = 0;
  for (Record& r : records_) {
    if (r.target == target && !(r.flags & (kDead | kOwned))) {
      r.flags |= kDead | kKilled;
      ++n;
    }
  }
  if (n) dirty_ = true;
  return n;
}

TweenId TweenSystem::create(Prop prop, HandleId target, const float* to, float duration) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
    callbacks_.resize(slots_.size());
  }
  Record r{};
  r.duration = std::max(0.f, duration);
  r.invDuration = r.duration > 0 ? 1 / r.duration : 0;
  r.loops = 1;
  r.target = target;
  r.slot = slot;
  r.prop = prop;
  r.ease = kDefaultEase;
  int n = channels(prop);
  for (int c = 0; c < n; ++c) r.to[c] = to[c];
  slots_[slot].dense = static_cast<std::uint32_t>(records_.size());
  records_.push_back(r);
  return {slot, slots_[slot].generation};
}

bool TweenSystem::alive(TweenId id) const {
  if (id.slot == 0 || id.slot >= slots_.size() || slots_[id.slot].generation != id.generation)
    return false;
  return !(records_[slots_[id.slot].dense].flags & kDead);
}

Record* TweenSystem::find(TweenId id) {
  return alive(id) ? &records_[slots_[id.slot].dense] : nullptr;
}

Callbacks* TweenSystem::callbacks(TweenId id) {
  return alive(id) ? &callbacks_[id.slot] : nullptr;
}

void TweenSystem::kill(TweenId id) {
  if (Record* r = find(id)) {
    r->flags |= kDead | kKilled;
    dirty_ = true;
  }
}

void TweenSystem::setPaused(TweenId id, bool paused) {
  if (Record* r = find(id)) {
    if (paused)
      r->flags |= kPaused;
    else
      r->flags &= static_cast<std::uint16_t>(~kPaused);
  }
}

void TweenSystem::makeFrom(TweenId id) {
  Record* r = find(id);
  if (!r || (r->flags & kStarted)) return;
  void* target = handles::resolve(r->target);
  if (!target) return;
  const Callbacks& cb = callbacks_[id.slot];
  int n = channels(r->prop);
  float now[4] = {};  // readValue fills the channels the property has
  readValue(*r, target, cb, now);
  for (int c = 0; c < n; ++c) {
    float given = r->to[c];
    if (r->flags & kRelative) given += now[c];
    if (c < 3 && (r->flags & (kKeepX << c))) given = now[c];
    if (r->flags & kShortest) given = now[c] + wrapDegrees(given - now[c]);
    r->from[c] = given;
    r->to[c] = now[c];
  }
  r->flags |= kFromSet;
  writeValue(*r, target, &cb, r->from);
}

}  // namespace hw
