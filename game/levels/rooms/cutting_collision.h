// The grinder ("Grinder"): a held log ("Wood" in the name) that touches it is taken over and
// fed through in a chain of tweens: to the intake, through while "Saw2" plays, tilted and out
// to where fed logs park, off screen.
//
// Contracts:
// - One feed at a time: a contact during a feed is ignored, even from a log whose glide home
//   re-enabled its collider after the feed had switched every log's off. Such a log, still
//   held over the grinder when the feed ends, goes in then (its contact will not come again).
// - After the sixth log the level is complete: "Complete", next shown, the grinder's hint
//   stopped (every tween runner on the grinder and its children).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace hw {

class CuttingManager;
class Drag;
class Registry;

class CuttingCollision : public Component {
 public:
  // In the logs' parent: the intake, the far side of the blade, where fed logs park.
  static constexpr Vec3 kIntake{-28, -133, 0};
  static constexpr float kThroughX = -600;
  static constexpr Vec3 kParked{-1500, -404, 0};
  // As it comes out: the log's tilt, and its end piece's (its first child).
  static constexpr Vec3 kLogTilt{0, 0, 5};
  static constexpr Vec3 kEndTilt{0, 0, 15};

  // Finds the manager and shows the indicator.
  void start() override;
  void onTriggerEnter(Collider& other) override;

  bool feeding() const { return feeding_; }

 private:
  void feed(Object& log, Drag& drag);
  // A held log already touching the grinder when it comes free.
  void feedHeldLog();
  void through(Object& log);
  void out(Object& log);
  void fed(Object& log);

  Handle<CuttingManager> manager;
  bool feeding_ = false;
};

void registerCuttingCollision(Registry& r);

}  // namespace hw
