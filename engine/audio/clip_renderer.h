// Renders sound recipes to PCM on one worker thread, so synthesis never holds up a frame.
// Only PCM crosses threads (under a mutex); the clips themselves stay on the main thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_recipe.h"

namespace hw {

class ClipRenderer {
 public:
  struct Rendered {
    std::string name;
    std::vector<std::int16_t> samples;
  };

  // Clips are rendered in `format`, ready for the device.
  explicit ClipRenderer(PcmFormat format) : format_(format) {}
  // Stops the thread: a recipe being rendered is abandoned, the queue dropped.
  ~ClipRenderer();
  ClipRenderer(const ClipRenderer&) = delete;
  ClipRenderer& operator=(const ClipRenderer&) = delete;

  // Starts the thread; recipes queued before wait for it.
  void start();
  // Queues a recipe behind the others, or (`first`) before them.
  void add(std::string name, SoundRecipe recipe, bool first = false);
  // Moves a queued recipe to the front (a sound asked to play); nothing if not queued.
  void hurry(const std::string& name);
  // The clips finished since the last call, in the order they were finished.
  std::vector<Rendered> take();
  // Blocks until every queued recipe is finished, once started (tests and benchmarks; the
  // game never waits).
  void waitUntilIdle();

 private:
  struct Job {
    std::string name;
    SoundRecipe recipe;
  };
  void run(std::stop_token stop);

  const PcmFormat format_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> queue_;
  std::vector<Rendered> finished_;
  bool busy_ = false;    // a job has been taken off the queue and is being rendered
  std::jthread thread_;  // last, so it is stopped and joined before the members it uses go
};

}  // namespace hw
