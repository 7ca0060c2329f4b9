// What the audio system asks of a backend: start, stop and steer voices, read their state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/sound_clip.h"

namespace hw {

using VoiceId = std::uint32_t;  // 0: no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A short description for the log ("null", "SDL_mixer on pulseaudio").
  virtual std::string name() const = 0;
  // The PCM clips must carry for this backend; none when it plays nothing.
  virtual std::optional<PcmFormat> pcmFormat() const = 0;

  // Starts the clip from its beginning at an effective volume (0..1); 0 if it cannot play.
  virtual VoiceId play(const SoundClip& clip, float volume, bool loop) = 0;
  // Stopping a voice that has ended (or 0) does nothing.
  virtual void stop(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;

  // A voice plays until stopped, or (not looping) until it has run its clip's length.
  virtual bool isPlaying(VoiceId voice) const = 0;
  // Seconds into the clip (wrapping when it loops); 0 when not playing.
  virtual double position(VoiceId voice) const = 0;
  // The effective volume last set; 0 when not playing.
  virtual float volume(VoiceId voice) const = 0;

  // Real time went on by `seconds` (the world calls it once per frame).
  virtual void advance(double seconds) = 0;
  // Holds every voice where it is (the app went to the background) and lets them go on.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  virtual bool paused() const = 0;
};

}  // namespace hw
