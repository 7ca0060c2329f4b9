// Work beside the main thread: SDL-calling threads on desktop (workers_desktop.cpp); on the
// web, which has no threads, the same work runs on the calling thread (workers_web.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace hw {

// The threads worth rasterising on: the cores this process may use, up to 8, on desktop; 1 on
// the web.
int workerThreads();

// How long a frame may spend rasterising sprites (seconds; 0: no limit): where pictures are
// drawn on the main thread alone (the web) a frame makes what fits and the rest waits for the
// next ones; with worker threads everything is made at once.
double rasteriseBudget();

// Runs task(i) for i in 0..count on up to `threads` threads (this one included).
void runParallel(std::size_t count, int threads, const std::function<void(std::size_t)>& task);

// A task that calls SDL, begun now on a thread of its own where there are threads (which frees
// SDL's state for it, its error text, when it ends), else run when joined.
class Background {
 public:
  explicit Background(std::function<void()> task);
  ~Background();  // joins
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  void join();

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace hw
