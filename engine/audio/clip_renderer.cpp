// The render thread: takes the first queued recipe, renders it unlocked, hands the PCM back.
#include "engine/audio/clip_renderer.h"

#include <algorithm>
#include <utility>

#include "engine/audio/synth.h"

namespace hw {

namespace {

// The same sound on every channel.
std::vector<std::int16_t> interleave(std::vector<std::int16_t> mono, int channels) {
  if (channels <= 1) return mono;
  std::vector<std::int16_t> out(mono.size() * static_cast<std::size_t>(channels));
  auto to = out.begin();
  for (std::int16_t s : mono) to = std::fill_n(to, channels, s);
  return out;
}

}  // namespace

void ClipRenderer::start() {
  if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

// The jthread member asks its thread to stop and joins it; the wait in run() and the
// render both watch the same stop token, so this never waits for a whole clip.
ClipRenderer::~ClipRenderer() = default;

void ClipRenderer::add(std::string name, SoundRecipe recipe, bool first) {
  {
    std::lock_guard lock(mutex_);
    Job job{std::move(name), std::move(recipe)};
    if (first)
      queue_.push_front(std::move(job));
    else
      queue_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void ClipRenderer::hurry(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it =
      std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; });
  if (it == queue_.end() || it == queue_.begin()) return;
  Job job = std::move(*it);
  queue_.erase(it);
  queue_.push_front(std::move(job));
}

std::vector<ClipRenderer::Rendered> ClipRenderer::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void ClipRenderer::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipRenderer::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, stop, [this] { return !queue_.empty(); })) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::vector<std::int16_t> samples =
        interleave(renderRecipe(job.recipe, format_.rate, stop), format_.channels);
    lock.lock();
    busy_ = false;
    if (stop.stop_requested()) break;
    finished_.push_back({std::move(job.name), std::move(samples)});
    changed_.notify_all();
  }
  busy_ = false;
}

}  // namespace hw
