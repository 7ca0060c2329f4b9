// Sound loading: recipe file → checked recipe → clip, cached by name; PCM from the worker.
#include "engine/audio/clip_library.h"

#include <optional>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace hw {

namespace {

// The clip without its PCM, and the recipe it renders from.
std::optional<SoundRecipe> readRecipe(const Content& content, std::string_view name,
                                      ClipLoad& out) {
  const std::string file = soundFile(name);
  // The name becomes part of a path, so ".." is refused before any read; it could otherwise climb
  // out of the sounds folder.
  if (name.empty() || name.find("..") != std::string_view::npos) {
    out.errors.push_back({file, 0, "", "not a sound name: '" + std::string(name) + "'"});
    return std::nullopt;
  }
  std::string whyNot;
  auto text = content.read(file, &whyNot);
  if (!text) {
    out.errors.push_back(
        {file, 0, "", "no sound '" + std::string(name) + "' (cannot read " + whyNot + ")"});
    return std::nullopt;
  }
  RecipeResult parsed = parseSoundRecipe(*text, file);
  if (!parsed.recipe) {
    out.errors = std::move(parsed.errors);
    return std::nullopt;
  }
  auto clip = std::make_unique<SoundClip>();
  clip->name = std::string(name);
  clip->sampleRate = kSynthRate;
  clip->loopable = parsed.recipe->loop;
  // The one length both backends use: the null backend times sounds by it, unrendered.
  clip->seconds = static_cast<double>(renderedLength(*parsed.recipe)) / kSynthRate;
  out.clip = std::move(clip);
  return std::move(parsed.recipe);
}

}  // namespace

std::string soundFile(std::string_view name) {
  return "assets/sounds/" + std::string(name) + ".yaml";
}

// Renders in the calling thread when renderPcm is set, whereas ClipLibrary::get() leaves that to
// the renderer. On failure the clip is null and errors says why.
ClipLoad loadClip(const Content& content, std::string_view name, bool renderPcm) {
  ClipLoad out;
  std::optional<SoundRecipe> recipe = readRecipe(content, name, out);
  if (recipe && renderPcm) out.clip->samples = renderRecipe(*recipe);
  return out;
}

// Without a PCM format there is no renderer: get() then never marks a clip pending, and the
// methods below return early.
ClipLibrary::ClipLibrary(Content content, std::optional<PcmFormat> pcm)
    : content_(std::move(content)),
      pcm_(pcm),
      renderer_(pcm ? std::make_unique<ClipRenderer>(*pcm) : nullptr) {}

// A failed load is cached as null too, so a bad name is read and logged once, however often it is
// asked for.
const SoundClip* ClipLibrary::get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  ClipLoad load;
  std::optional<SoundRecipe> recipe = readRecipe(content_, name, load);
  for (const LoadError& e : load.errors) log::error(e.text());
  if (recipe && renderer_) {
    // The samples will arrive in the backend's format, so the synth rate set by readRecipe() is
    // replaced; seconds is a duration and stays valid.
    load.clip->sampleRate = pcm_->rate;
    load.clip->channels = pcm_->channels;
    load.clip->pending = true;
    // The recipe waits here, not yet queued, until hurry() or finishPending() hands it over.
    unplayed_.emplace(load.clip->name, std::move(*recipe));
  }
  auto& slot = clips_[std::string(name)];
  slot = std::move(load.clip);
  return slot.get();
}

void ClipLibrary::hurry(const SoundClip& clip) {
  if (!clip.pending || !renderer_) return;
  if (auto it = unplayed_.find(clip.name); it != unplayed_.end()) {
    renderer_->add(it->first, std::move(it->second), /*first=*/true);
    // The recipe has been moved out, so its entry must go; a later hurry() for this clip then
    // takes the other branch.
    unplayed_.erase(it);
  } else {
    renderer_->hurry(clip.name);
  }
}

void ClipLibrary::startRendering() {
  if (renderer_) renderer_->start();
}

// Fills the clip objects in place, so pointers that get() returned earlier see the samples once
// pending is false.
void ClipLibrary::collect() {
  if (!renderer_) return;
  for (ClipRenderer::Rendered& r : renderer_->take()) {
    auto it = clips_.find(r.name);
    if (it == clips_.end() || !it->second) continue;
    it->second->samples = std::move(r.samples);
    it->second->pending = false;
  }
}

// Rendering may not have been started yet, so start() comes before the wait. Recipes still in
// unplayed_ are left there.
void ClipLibrary::finishPlayed() {
  if (!renderer_) return;
  renderer_->start();
  renderer_->waitUntilIdle();
  collect();
}

void ClipLibrary::finishPending() {
  if (!renderer_) return;
  for (auto& [name, recipe] : unplayed_) renderer_->add(name, std::move(recipe));
  unplayed_.clear();
  finishPlayed();
}

}  // namespace hw
