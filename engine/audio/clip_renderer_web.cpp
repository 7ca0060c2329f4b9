// The web's renderer: no threads, so each frame's take() steps queued recipes on the main
// thread until its slice of the frame is spent. A recipe is rendered in whole units (a layer,
// a note, a filter pass) and carried over to the next frame when the slice ends inside it.
// A sound asked to play goes before one half done, which waits and resumes where it was.
#include <chrono>
#include <utility>
#include <vector>

#include "engine/audio/clip_renderer.h"
#include "engine/audio/synth.h"

namespace hw {

namespace {
// A few milliseconds of a 16.7 ms frame; the game's own step and drawing need the rest.
constexpr std::chrono::microseconds kSlice{4000};
}  // namespace

struct ClipRenderer::Worker {
  struct Active {
    std::string name;
    bool wanted;
    RecipeRender render;
  };
  bool started = false;
  std::vector<Active> active;  // the last is stepped; those below it wait for it

  // Starts the next queued recipe when it may start and steps the one on top until
  // `deadline`; false when there is nothing to render. mutex_ held.
  bool advance(ClipRenderer& r, std::chrono::steady_clock::time_point deadline) {
    const bool topWanted = !active.empty() && active.back().wanted;
    if (!r.queue_.empty() && (active.empty() || (r.queue_.front().wanted && !topWanted))) {
      Job job = std::move(r.queue_.front());
      r.queue_.pop_front();
      active.push_back(
          {std::move(job.name), job.wanted, RecipeRender(std::move(job.recipe), r.format_.rate)});
    }
    if (active.empty()) return false;
    if (active.back().render.step(deadline)) {
      r.finished_.push_back(
          {std::move(active.back().name), r.forDevice(active.back().render.take())});
      active.pop_back();
    }
    return true;
  }
};

ClipRenderer::ClipRenderer(PcmFormat format)
    : format_(format), worker_(std::make_unique<Worker>()) {}

ClipRenderer::~ClipRenderer() = default;

void ClipRenderer::start() {
  worker_->started = true;
}

void ClipRenderer::notify() {}

std::vector<ClipRenderer::Rendered> ClipRenderer::take() {
  std::lock_guard lock(mutex_);
  if (worker_->started) {
    const auto end = std::chrono::steady_clock::now() + kSlice;
    while (worker_->advance(*this, end) && std::chrono::steady_clock::now() < end) {
    }
  }
  return std::exchange(finished_, {});
}

void ClipRenderer::waitUntilIdle() {
  std::lock_guard lock(mutex_);
  if (worker_->started)
    while (worker_->advance(*this, std::chrono::steady_clock::time_point::max())) {
    }
}

}  // namespace hw
