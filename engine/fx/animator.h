// Animator: plays animation clips on its object and its children, in game time, and raises
// the clips' events by calling methods by name on the object's components.
//
// Contracts:
//   play() starts the default clip (the first) from its start, play(name) the named one;
//     playing again restarts. stop() ends playback and leaves the pose where it is.
//   Disabling the animator (or deactivating its object) pauses it; enabling resumes.
//   Each event fires exactly once per pass through its clip, in time order, also when one
//     step jumps over several events or loops, and at the end of a non-looping clip.
//   An event may destroy or deactivate the object, or play or stop the animator: the step
//     ends there, and a paused animator fires the remaining events when it resumes.
//   A non-looping clip that reaches its end holds its last pose and stops playing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/animated_property.h"
#include "engine/fx/animation_clip.h"

namespace hw {

class Registry;

class Animator : public Component {
 public:
  std::vector<AnimationClip> clips;  // the first is the default clip
  bool playOnAwake = true;           // play the default clip when the object wakes
  float speed = 1;                   // playback rate; 0 holds

  void play();
  // False (and logged) when there is no clip of that name.
  bool play(std::string_view clip);
  void stop();
  bool isPlaying() const { return playing_; }
  bool isPlaying(std::string_view clip) const;
  // The clip playing or last played; null before the first play.
  const AnimationClip* currentClip() const;
  float time() const { return time_; }
  const AnimationClip* findClip(std::string_view name) const;

  // Advances playback by `dt` game seconds (the FxSystem calls it every frame).
  void step(float dt);

  void awake() override;

 private:
  struct Binding {
    PropertyBinding property;
    Handle<Object> target;
    Handle<Component> component;  // the component a method track calls
  };
  void begin(std::size_t clipIndex);
  void bind(const AnimationClip& clip);
  // Sets every track's value at `t`; false when this animator is gone meanwhile.
  bool applyPose(const AnimationClip& clip, float t);
  void fire(const AnimationClip& clip, const AnimationEvent& event);
  bool stillRunning(const Handle<Animator>& self, unsigned run) const;
  void playClipByName(const std::string& name) { play(name); }
  friend void registerAnimator(Registry& r);

  std::size_t clip_ = 0;
  bool hasClip_ = false;
  bool playing_ = false;
  float time_ = 0;
  unsigned run_ = 0;                // changes with every play and stop
  std::vector<std::size_t> order_;  // the clip's events by time
  std::size_t nextEvent_ = 0;       // the first event of this pass not yet fired
  std::vector<Binding> bindings_;
};

void registerAnimator(Registry& r);

}  // namespace hw
