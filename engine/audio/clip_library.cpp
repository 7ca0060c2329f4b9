// Sound loading: recipe file → checked recipe → clip, cached by name.
#include "engine/audio/clip_library.h"

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace hw {

std::string soundFile(std::string_view name) {
  return "assets/sounds/" + std::string(name) + ".yaml";
}

ClipLoad loadClip(const Content& content, std::string_view name, bool renderPcm) {
  ClipLoad out;
  const std::string file = soundFile(name);
  if (name.empty() || name.find("..") != std::string_view::npos) {
    out.errors.push_back({file, 0, "", "not a sound name: '" + std::string(name) + "'"});
    return out;
  }
  auto text = content.read(file);
  if (!text) {
    out.errors.push_back(
        {file, 0, "",
         "no sound '" + std::string(name) + "' (cannot read " + content.fullPath(file) + ")"});
    return out;
  }
  RecipeResult parsed = parseSoundRecipe(*text, file);
  if (!parsed.recipe) {
    out.errors = std::move(parsed.errors);
    return out;
  }
  auto clip = std::make_unique<SoundClip>();
  clip->name = std::string(name);
  clip->sampleRate = kSynthRate;
  clip->loopable = parsed.recipe->loop;
  clip->seconds = static_cast<double>(renderedLength(*parsed.recipe)) / kSynthRate;
  if (renderPcm) clip->samples = renderRecipe(*parsed.recipe);
  out.clip = std::move(clip);
  return out;
}

ClipLibrary::ClipLibrary(Content content, bool renderPcm)
    : content_(std::move(content)), renderPcm_(renderPcm) {}

const SoundClip* ClipLibrary::get(std::string_view name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  ClipLoad load = loadClip(content_, name, renderPcm_);
  for (const LoadError& e : load.errors) log::error(e.text());
  auto& slot = clips_[std::string(name)];
  slot = std::move(load.clip);
  return slot.get();
}

}  // namespace hw
