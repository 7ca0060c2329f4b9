// The sound player: creation of its sources, play/stop by name, music and vibration.
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"

namespace hw {

// Gives each table entry its own audio source, then drives those sources by name or by position in
// the table. The first player to awake claims the shared instance and fills the source handles;
// until then the play and stop calls have nothing to act on. Play also counts its requests, and
// the click feedback installed here compares that count before and after a click to decide whether
// "Clicked" is due.
void AudioManager::awake() {
  if (instance) {
    world().destroyNow(&object());
    return;
  }
  instance = this;
  world().dontDestroyOnLoad(&object());
  if (auto* input = world().system<InputSystem>()) {
    Handle<AudioManager> self = this;
    // With 7 requests before a click, a handler that calls Play makes it 8, so "Clicked" stays
    // silent; still 7 means it plays.
    input->setClickFeedback({[self] {
                               if (self) self->requestsAtClick_ = self->playRequests_;
                             },
                             [self] {
                               if (self && self->playRequests_ == self->requestsAtClick_)
                                 self->Play("Clicked");
                             }});
  }
  for (Sound& s : sounds) {
    auto* source = object().addComponent<AudioSource>();
    source->clip = s.clip;
    source->volume = s.volum;
    source->loop = s.loop;
    source->playOnAwake = s.playOnAwake;
    // Music plays on across scenes; a looping effect ends with the scene that started it.
    source->keepAcrossScenes = &s == &sounds.front();
    s.source = source;
    // Bypasses Play, so the mute flag does not hold this sound back and no request is counted.
    if (s.playOnAwake) source->play();
  }
}

Sound* AudioManager::find(const std::string& name) {
  for (Sound& s : sounds)
    if (s.name == name) return &s;
  log::error("Sound " + name + " not found");
  return nullptr;
}

void AudioManager::onDestroy() {
  // A duplicate removed in awake must not clear the click feedback the live player installed.
  if (instance.get() != this) return;
  if (auto* input = world().system<InputSystem>()) input->setClickFeedback({});
}

void AudioManager::Play(const std::string& name) {
  // Counted before the lookup and the mute check, so even a muted or unknown sound suppresses
  // "Clicked".
  ++playRequests_;
  Sound* s = find(name);
  if (!s || isSoundMute) return;
  if (AudioSource* source = s->source.get()) source->play();
}

void AudioManager::Stop(const std::string& name) {
  if (Sound* s = find(name))
    if (AudioSource* source = s->source.get()) source->stop();
}

void AudioManager::BgController(bool play) {
  // The loader refuses an empty table; a table built in code may still be one.
  if (sounds.empty()) return;
  AudioSource* music = sounds[0].source.get();
  if (!music) return;
  if (play)
    music->play();
  else
    music->stop();
}

void AudioManager::KillAllSounds() {
  // Starting at 1 spares the music and also makes an empty table a no-op.
  for (std::size_t i = 1; i < sounds.size(); ++i)
    if (AudioSource* source = sounds[i].source.get()) source->stop();
}

void AudioManager::Vibrate() {
  if (!canVibrate) return;
  if (Device* device = world().system<Device>()) device->vibrate();
}

void registerAudioManager(Registry& r) {
  r.add<AudioManager>("AudioManager")
      .field("sounds", &AudioManager::sounds)
      .field("isSoundMute", &AudioManager::isSoundMute)
      .field("canVibrate", &AudioManager::canVibrate)
      .method("Play", &AudioManager::Play)
      .method("Stop", &AudioManager::Stop)
      .method("BgController", &AudioManager::BgController)
      .method("KillAllSounds", &AudioManager::KillAllSounds)
      .method("Vibrate", &AudioManager::Vibrate);
}

}  // namespace hw
