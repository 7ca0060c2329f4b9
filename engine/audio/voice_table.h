// The state of every voice, kept by the clock: playing, position, loop, volume.
// Both backends keep it; the null backend is nothing more.
#pragma once

#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace hw {

class VoiceTable {
 public:
  // A `waiting` voice plays (for isPlaying) but holds at 0 until begin(): its sound is
  // not ready yet, and its time counts from when it is heard.
  VoiceId start(const SoundClip& clip, float volume, bool loop, bool waiting = false);
  void begin(VoiceId voice);
  void stop(VoiceId voice) { voices_.erase(voice); }
  void setVolume(VoiceId voice, float volume);

  bool isPlaying(VoiceId voice) const { return find(voice) != nullptr; }
  double position(VoiceId voice) const;
  float volume(VoiceId voice) const;
  const SoundClip* clip(VoiceId voice) const;
  bool loops(VoiceId voice) const;

  // Moves every voice but the waiting ones on by `seconds` unless paused; ends one-shots
  // that ran their length.
  void advance(double seconds);
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  std::size_t playingCount() const { return voices_.size(); }

 private:
  struct Voice {
    const SoundClip* clip;
    double position;
    float volume;
    bool loop;
    bool waiting;
  };
  const Voice* find(VoiceId voice) const;

  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace hw
