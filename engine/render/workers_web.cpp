// Web workers: no threads (the build is single-threaded, so the page needs no cross-origin
// isolation), so every task runs on the calling thread, one after another.
#include <utility>

#include "engine/render/workers.h"

namespace hw {

int workerThreads() {
  return 1;
}

// Half a 60 Hz frame: the rest is the frame's own work (a draw takes a few ms in WebGL).
double rasteriseBudget() {
  return 0.008;
}

void runParallel(std::size_t count, int, const std::function<void(std::size_t)>& task) {
  for (std::size_t i = 0; i < count; ++i) task(i);
}

struct Background::Run {
  std::function<void()> task;
};

Background::Background(std::function<void()> task)
    : run_(std::make_unique<Run>(Run{std::move(task)})) {}

Background::~Background() {
  join();
}

void Background::join() {
  if (auto task = std::exchange(run_->task, nullptr)) task();
}

}  // namespace hw
