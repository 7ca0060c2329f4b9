// The render queue both platforms share: the first queued recipe is rendered unlocked and its
// PCM handed back; a sound asked to play jumps the queue.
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

void ClipRenderer::add(std::string name, SoundRecipe recipe, bool first) {
  {
    std::lock_guard lock(mutex_);
    Job job{std::move(name), std::move(recipe), first};
    if (first)
      queue_.push_front(std::move(job));
    else
      queue_.push_back(std::move(job));
  }
  notify();
}

void ClipRenderer::hurry(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it =
      std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.name == name; });
  if (it == queue_.end()) return;
  it->wanted = true;
  if (it == queue_.begin()) return;
  Job job = std::move(*it);
  queue_.erase(it);
  queue_.push_front(std::move(job));
}

bool ClipRenderer::renderNext(std::unique_lock<std::mutex>& lock, stdx::stop_token stop) {
  if (queue_.empty() || stop.stop_requested()) return false;
  Job job = std::move(queue_.front());
  queue_.pop_front();
  busy_ = true;
  lock.unlock();
  std::vector<std::int16_t> samples = forDevice(renderRecipe(job.recipe, format_.rate, stop));
  lock.lock();
  busy_ = false;
  if (stop.stop_requested()) return false;
  finished_.push_back({std::move(job.name), std::move(samples)});
  return true;
}

std::vector<std::int16_t> ClipRenderer::forDevice(std::vector<std::int16_t> mono) const {
  return interleave(std::move(mono), format_.channels);
}

}  // namespace hw
