// The desktop's render thread: waits for queued recipes and renders them one by one.
#include <condition_variable>
#include <stop_token>
#include <thread>
#include <utility>

#include "engine/audio/clip_renderer.h"

namespace hw {

struct ClipRenderer::Worker {
  std::condition_variable_any changed;
  std::jthread thread;  // last, so it is stopped and joined before the condition goes
};

ClipRenderer::ClipRenderer(PcmFormat format)
    : format_(format), worker_(std::make_unique<Worker>()) {}

// The jthread asks its thread to stop and joins it; the wait below and the render both watch
// the same stop token, so this never waits for a whole clip.
ClipRenderer::~ClipRenderer() = default;

void ClipRenderer::start() {
  if (worker_->thread.joinable()) return;
  worker_->thread = std::jthread([this](std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (worker_->changed.wait(lock, stop, [this] { return !queue_.empty(); })) {
      if (!renderNext(lock, stop)) break;
      worker_->changed.notify_all();
    }
    busy_ = false;
  });
}

void ClipRenderer::notify() {
  worker_->changed.notify_all();
}

std::vector<ClipRenderer::Rendered> ClipRenderer::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void ClipRenderer::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  worker_->changed.wait(lock, [this] { return queue_.empty() && !busy_; });
}

}  // namespace hw
