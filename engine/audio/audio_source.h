// A sound on an object: a clip (a sound name), volume, loop, play on awake, and whether the
// global listener volume applies to it.
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"
#include "engine/scene/asset_refs.h"

namespace hw {

class Audio;
class Registry;

class AudioSource : public Component {
 public:
  ClipRef clip;
  float volume = 1;          // 0..1
  bool loop = false;         // read when play() starts
  bool playOnAwake = false;  // play each time the source becomes active and enabled
  bool ignoreListenerVolume = false;
  // A looping sound stops when the scene it played in is unloaded, even on a persistent
  // object (a sound player's saw would otherwise run on into the next scene); set for what
  // plays across scenes, such as music. One-shots end by themselves either way.
  bool keepAcrossScenes = false;

  // Plays the clip from its beginning (restarting it if it is playing). Does nothing while
  // the source is not active and enabled, or when the clip is empty or cannot be loaded.
  void play();
  void stop();
  bool isPlaying() const;
  // Seconds into the clip (wrapping when looping); 0 when not playing. Real time.
  double time() const;
  // Sets the volume (clamped to 0..1); a playing sound changes at once. Tweens use it.
  void setVolume(float v);
  void setIgnoreListenerVolume(bool ignore);
  // What the sound is heard at: volume × listener volume (unless ignored).
  float effectiveVolume() const;

  // The backend's voice while playing (0 when not); tests read its state through it.
  VoiceId voice() const { return voice_; }

  ~AudioSource() override;
  void onEnable() override;
  // Loads the clip before the first frame, so its PCM is on its way before a first play.
  void start() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  Audio* audio() const;
  mutable Audio* audio_ = nullptr;  // found on first use; the service outlives every object
  VoiceId voice_ = 0;
};

void registerAudioSource(Registry& r);

}  // namespace hw
