// The web's renderer: no threads, so each frame's take() renders queued recipes on the main
// thread until its slice of the frame is spent (a recipe is rendered whole, so at least one).
#include <chrono>
#include <utility>

#include "engine/audio/clip_renderer.h"

namespace hw {

namespace {
// A few milliseconds of a 16.7 ms frame; the game's own step and drawing need the rest.
constexpr std::chrono::microseconds kSlice{4000};
}  // namespace

struct ClipRenderer::Worker {
  bool started = false;
};

ClipRenderer::ClipRenderer(PcmFormat format)
    : format_(format), worker_(std::make_unique<Worker>()) {}

ClipRenderer::~ClipRenderer() = default;

void ClipRenderer::start() {
  worker_->started = true;
}

void ClipRenderer::notify() {}

std::vector<ClipRenderer::Rendered> ClipRenderer::take() {
  std::unique_lock lock(mutex_);
  if (worker_->started) {
    const auto end = std::chrono::steady_clock::now() + kSlice;
    while (renderNext(lock, {}) && std::chrono::steady_clock::now() < end) {
    }
  }
  return std::exchange(finished_, {});
}

void ClipRenderer::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  if (worker_->started)
    while (renderNext(lock, {})) {
    }
}

}  // namespace hw
