// Renders sound recipes to PCM behind the game, so synthesis never holds up a frame: on one
// worker thread on desktop (clip_renderer_desktop.cpp), in slices of each frame on the web
// (clip_renderer_web.cpp). Only PCM crosses threads (under a mutex); the clips themselves
// stay on the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_recipe.h"
#include "engine/core/std_compat.h"

namespace hw {

class ClipRenderer {
 public:
  struct Rendered {
    std::string name;
    std::vector<std::int16_t> samples;
  };

  // Clips are rendered in `format`, ready for the device.
  explicit ClipRenderer(PcmFormat format);
  // Stops the work: a recipe being rendered is abandoned, the queue dropped.
  ~ClipRenderer();
  ClipRenderer(const ClipRenderer&) = delete;
  ClipRenderer& operator=(const ClipRenderer&) = delete;

  // Starts the work; recipes queued before wait for it.
  void start();
  // Queues a recipe behind the others, or (`first`) before them.
  void add(std::string name, SoundRecipe recipe, bool first = false);
  // Moves a queued recipe to the front (a sound asked to play); nothing if not queued.
  void hurry(const std::string& name);
  // The clips finished since the last call, in the order they were finished (on the web,
  // this call renders the next ones for as long as a frame can spare).
  std::vector<Rendered> take();
  // Blocks until every queued recipe is finished, once started (tests and benchmarks; the
  // game never waits).
  void waitUntilIdle();

 private:
  struct Job {
    std::string name;
    SoundRecipe recipe;
    bool wanted = false;  // a sound asked to play: on the web it goes before one half done
  };
  struct Worker;  // the platform's: a thread, or the slices' clock
  // The desktop thread's: renders the first queued recipe, unlocked, and hands its PCM back; false
  // when the queue is empty or `stop` asked to stop. `lock` holds mutex_ on entry and on return.
  bool renderNext(std::unique_lock<std::mutex>& lock, stdx::stop_token stop);
  void notify();
  // A rendered clip in the device's channels.
  std::vector<std::int16_t> forDevice(std::vector<std::int16_t> mono) const;

  const PcmFormat format_;
  std::mutex mutex_;
  std::deque<Job> queue_;
  std::vector<Rendered> finished_;
  bool busy_ = false;               // a job has been taken off the queue and is being rendered
  std::unique_ptr<Worker> worker_;  // last, so it is stopped before the members it uses go
};

}  // namespace hw
