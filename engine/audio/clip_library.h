// Loads sounds by name from assets/sounds/NAME.yaml, renders them once and keeps them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip_renderer.h"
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

// Reads and (when `renderPcm`) renders one sound, on the calling thread.
ClipLoad loadClip(const Content& content, std::string_view name, bool renderPcm);

class ClipLibrary {
 public:
  // With a `pcm` format, PCM is rendered in it on a worker thread, each clip when it is first
  // played; without one, clips only know their length.
  ClipLibrary(Content content, std::optional<PcmFormat> pcm);

  // The clip of a sound name, loaded on first use and kept; null when the sound is missing
  // or its recipe is wrong (the errors are logged once per name). Its length is known at
  // once; with PCM wanted it stays `pending` until it is played and collect() brings its
  // samples (a clip never played costs no synthesis and no memory).
  const SoundClip* get(std::string_view name);
  // A pending clip is wanted now: it is rendered next.
  void hurry(const SoundClip& clip);
  // Starts the worker (the audio system does from its second frame on, so that the first
  // frame's pictures have the processor to themselves); clips hurried before wait for it.
  void startRendering();
  // Hands the PCM finished on the worker to its clips. Main thread, once per frame.
  void collect();
  // Blocks until every clip asked to play is rendered, then collects (tests).
  void finishPlayed();
  // Renders every pending clip, played or not, and blocks until they are done, then collects
  // (tests and benchmarks).
  void finishPending();

 private:
  Content content_;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;  // null: failed
  // The recipes of pending clips not yet asked to play.
  std::map<std::string, SoundRecipe, std::less<>> unplayed_;
  std::optional<PcmFormat> pcm_;
  std::unique_ptr<ClipRenderer> renderer_;  // null when no PCM is wanted
};

}  // namespace hw
