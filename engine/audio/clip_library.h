// Loads sounds by name from assets/sounds/NAME.yaml, renders them once and keeps them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/device/content.h"
#include "engine/scene/load_context.h"

namespace hw {

// The recipe file of a sound name.
std::string soundFile(std::string_view name);

struct ClipLoad {
  std::unique_ptr<SoundClip> clip;  // null when there are errors
  std::vector<LoadError> errors;    // a missing file, or the recipe's errors with their lines
};

// Reads and (when `renderPcm`) renders one sound.
ClipLoad loadClip(const Content& content, std::string_view name, bool renderPcm);

class ClipLibrary {
 public:
  ClipLibrary(Content content, bool renderPcm);

  // The clip of a sound name, loaded on first use and kept; null when the sound is missing
  // or its recipe is wrong (the errors are logged once per name).
  const SoundClip* get(std::string_view name);

 private:
  Content content_;
  bool renderPcm_;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;  // null: failed
};

}  // namespace hw
