// The audio service: listener volume, pause, and the voices of the playing sources.
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace hw {

Audio::Audio(Content content, std::unique_ptr<AudioBackend> backend)
    : clips_(std::move(content), backend->pcmFormat()), backend_(std::move(backend)) {}

Audio::~Audio() {
  for (const Playing& p : playing_) backend_->stop(p.voice);
}

void Audio::setListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.f, 1.f);
  for (const Playing& p : playing_)
    if (const AudioSource* s = p.source.get()) backend_->setVolume(p.voice, effectiveVolume(*s));
}

void Audio::pauseAll() {
  backend_->pauseAll();
}

void Audio::resumeAll() {
  backend_->resumeAll();
}

float Audio::effectiveVolume(const AudioSource& source) const {
  float v = std::clamp(source.volume, 0.f, 1.f);
  return source.ignoreListenerVolume ? v : v * listenerVolume_;
}

VoiceId Audio::start(AudioSource& source, const SoundClip& clip) {
  clips_.hurry(clip);  // a clip still being rendered is wanted now: it goes first
  VoiceId voice = backend_->play(clip, effectiveVolume(source), source.loop);
  if (voice) playing_.push_back({&source, voice, source.loop});
  return voice;
}

void Audio::stop(VoiceId voice) {
  if (!voice) return;
  backend_->stop(voice);
  std::erase_if(playing_, [voice](const Playing& p) { return p.voice == voice; });
}

void Audio::refresh(const AudioSource& source) {
  if (source.voice()) backend_->setVolume(source.voice(), effectiveVolume(source));
}

void Audio::preUpdate(World& world) {
  // Sounds are synthesised from the second frame on: the first frame's pictures come first.
  if (world.time().frameCount > 1) clips_.startRendering();
  clips_.collect();  // before advance(), which starts the voices waiting for these clips
  backend_->advance(world.time().unscaledDeltaTime);
  std::erase_if(playing_, [this](const Playing& p) {
    const AudioSource* s = p.source.get();
    if (!s) backend_->stop(p.voice);  // its source is gone: the sound goes with it
    if (!s || !backend_->isPlaying(p.voice)) return true;
    backend_->setVolume(p.voice, effectiveVolume(*s));
    return false;
  });
}

void Audio::sceneUnloaded(World&) {
  std::vector<AudioSource*> ending;
  for (const Playing& p : playing_)
    if (AudioSource* s = p.source.get(); s && p.loop && !s->keepAcrossScenes) ending.push_back(s);
  for (AudioSource* s : ending) s->stop();  // stop() edits playing_
}

}  // namespace hw
