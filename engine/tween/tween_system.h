// Owns and advances every tween of a world, after the components' update each frame.
//
// Tweens live in one contiguous array stepped in creation order; a tween created while the
// tweens are being stepped (in a start or completion action) is first stepped next frame.
// Each step resolves the tween's target handle: a destroyed target ends the tween silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/tween_record.h"

namespace hw {

class World;

// Names one tween; stays valid (and inert) after the tween has ended.
struct TweenId {
  std::uint32_t slot = 0;  // 0: none
  std::uint32_t generation = 0;
  friend bool operator==(TweenId, TweenId) = default;
};

class TweenSystem : public System {
 public:
  // The world's tween system. A world built by hand gets one on first use; call this up
  // front there if the first tween may start inside another system's step (a trigger).
  static TweenSystem& of(World& world);

  void postUpdate(World& world) override;
  void sceneUnloaded(World& world) override;

  // Advances every running tween: dt game seconds, realDt for real-time tweens.
  void advance(float dt, float realDt);

  // Tweens not yet ended (including delayed and paused ones).
  std::size_t activeCount() const;

  // Kills, without completing, every tween whose target is `target`; tweens run by a
  // TweenRunner are left alone. Returns how many.
  std::size_t killTarget(HandleId target);

  // --- used by the tween builders and the runner ---
  TweenId create(tween_detail::Prop prop, HandleId target, const float* to, float duration);
  bool alive(TweenId id) const;
  // The tween's record, or null once it has ended. Invalidated by the next create().
  tween_detail::Record* find(TweenId id);
  tween_detail::Callbacks* callbacks(TweenId id);
  void kill(TweenId id);
  void setPaused(TweenId id, bool paused);
  // Turns a fresh tween into a from-tween: its end becomes the current value, its start the
  // value it was given, and the target jumps there now.
  void makeFrom(TweenId id);

 private:
  struct Slot {
    std::uint32_t dense = 0;
    std::uint32_t generation = 1;
  };
  void compact();
  void stepRare(std::size_t index, float dt);
  void fire(std::size_t index, unsigned events);

  std::vector<tween_detail::Record> records_;
  std::vector<tween_detail::Callbacks> callbacks_;  // by slot
  std::vector<Slot> slots_{Slot{}};                 // slot 0 is never used
  std::vector<std::uint32_t> freeSlots_;
  bool dirty_ = false;
  bool stepping_ = false;
};

}  // namespace hw
