// Desktop workers: plain threads, each freeing SDL's per-thread state when it ends.
#include <SDL.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/render/workers.h"

namespace hw {

namespace {
std::thread sdlThread(std::function<void()> task) {
  return std::thread([task = std::move(task)] {
    task();
    SDL_TLSCleanup();
  });
}

// The cores this process may run on (its CPU affinity where the system has one): a process
// pinned to one core gains nothing from more threads, only their stacks and allocator arenas.
int usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

int workerThreads() {
  return std::min(usableCores(), 8);
}

double rasteriseBudget() {
  return 0;
}

void runParallel(std::size_t count, int threads, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i);
  };
  std::vector<std::thread> workers;
  int extra = static_cast<int>(std::min<std::size_t>(count, std::max(threads, 1))) - 1;
  for (int i = 0; i < extra; ++i) workers.push_back(sdlThread(work));
  work();
  for (std::thread& t : workers) t.join();
}

struct Background::Run {
  std::thread thread;
};

Background::Background(std::function<void()> task)
    : run_(std::make_unique<Run>(Run{sdlThread(std::move(task))})) {}

Background::~Background() {
  join();
}

void Background::join() {
  if (run_->thread.joinable()) run_->thread.join();
}

}  // namespace hw
