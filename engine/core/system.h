// An engine subsystem that the world calls at fixed points of every frame.
#pragma once

namespace hw {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual void preUpdate(World&) {}      // deliver input
  virtual void postUpdate(World&) {}     // advance tweens and other timed work
  virtual void contacts(World&) {}       // find and deliver trigger contacts
  virtual void render(World&) {}         // draw
  virtual void sceneUnloaded(World&) {}  // the scene's objects are gone
};

}  // namespace hw
