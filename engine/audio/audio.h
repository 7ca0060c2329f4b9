// The audio service: the backend, the loaded clips and the global listener volume.
// Found with world.system<Audio>(). Audio runs in real time: a time scale of 0 does not
// stop sounds (the game pauses sound by setting the listener volume to 0).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_library.h"
#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace hw {

class AudioSource;

class Audio : public System {
 public:
  Audio(Content content, std::unique_ptr<AudioBackend> backend);
  ~Audio() override;

  // Every source's volume is multiplied by the listener volume (0..1), unless the source
  // ignores it. A change reaches the playing sources at once.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);

  // The app went to the background (or lost focus) and came back: every voice holds where
  // it is, then goes on. Sources keep reporting that they are playing.
  void pauseAll();
  void resumeAll();
  bool paused() const { return backend_->paused(); }

  // The clip of a sound name, loaded on first use; null (logged once) if missing or wrong.
  const SoundClip* clip(std::string_view name) { return clips_.get(name); }
  // Blocks until every clip asked for so far has its PCM (tests and benchmarks).
  void finishClips() { clips_.finishPending(); }

  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }

  // What a source is heard at: its volume, times the listener volume unless it ignores it.
  float effectiveVolume(const AudioSource& source) const;

  // Used by AudioSource: start a voice for it, stop one, re-send its volume.
  VoiceId start(AudioSource& source, const SoundClip& clip);
  void stop(VoiceId voice);
  void refresh(const AudioSource& source);

  // Moves the voices on by the frame's real time and applies volume changes made to the
  // sources' fields directly.
  void preUpdate(World& world) override;
  // The scene is gone: its looping sounds stop, those on persistent objects too, unless
  // their source keeps across scenes.
  void sceneUnloaded(World& world) override;

 private:
  struct Playing {
    Handle<AudioSource> source;
    VoiceId voice;
    bool loop;
  };

  // The clips outlive the backend: its chunks may point into their PCM.
  ClipLibrary clips_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Playing> playing_;
  float listenerVolume_ = 1;
};

}  // namespace hw
