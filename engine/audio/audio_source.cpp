// The audio source component: plays its clip through the world's audio service.
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"

namespace hw {

// Only a found service is cached: while the world has none, each call looks it up again and
// returns null. The static flag is shared by all sources, so the error is logged once per process.
Audio* AudioSource::audio() const {
  if (!audio_) {
    audio_ = world().system<Audio>();
    static bool warned = false;
    if (!audio_ && !warned) {
      warned = true;
      log::error("AudioSource: this world has no audio system; sources stay silent");
    }
  }
  return audio_;
}

// Uses audio_ rather than audio(): a nonzero voice_ can only have come from play(), which has
// already cached the service.
AudioSource::~AudioSource() {
  if (voice_ && audio_) audio_->stop(voice_);
}

// Stopping first means a source never holds two voices, and leaves voice_ at 0 on each early
// return below.
void AudioSource::play() {
  stop();
  if (!isActiveAndEnabled() || clip.empty()) return;
  Audio* a = audio();
  if (!a) return;
  if (const SoundClip* c = a->clip(clip.name)) voice_ = a->start(*this, *c);
}

void AudioSource::stop() {
  if (voice_ && audio_) audio_->stop(voice_);
  voice_ = 0;
}

// voice_ keeps its number after a one-shot runs out, so a nonzero value alone doesn't mean sound;
// the backend decides.
bool AudioSource::isPlaying() const {
  return voice_ && audio_ && audio_->backend().isPlaying(voice_);
}

double AudioSource::time() const {
  return isPlaying() ? audio_->backend().position(voice_) : 0;
}

// The field is clamped before refresh() reads it: 1.5 is stored as 1.
void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.f, 1.f);
  if (voice_ && audio_) audio_->refresh(*this);
}

void AudioSource::setIgnoreListenerVolume(bool ignore) {
  ignoreListenerVolume = ignore;
  if (voice_ && audio_) audio_->refresh(*this);
}

float AudioSource::effectiveVolume() const {
  Audio* a = audio();
  return a ? a->effectiveVolume(*this) : 0.f;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::start() {
  if (Audio* a = audio(); a && !clip.empty()) a->clip(clip.name);
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onDestroy() {
  stop();
}

void registerAudioSource(Registry& r) {
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .field("keepAcrossScenes", &AudioSource::keepAcrossScenes)
      .method("Play", &AudioSource::play)
      .method("Stop", &AudioSource::stop)
      .method("SetVolume", &AudioSource::setVolume);
}

}  // namespace hw
