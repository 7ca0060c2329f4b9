// The backend of headless runs and tests: no sound, every voice's state kept by the clock.
#pragma once

#include "engine/audio/voice_table.h"

namespace hw {

class NullBackend : public AudioBackend {
 public:
  std::string name() const override { return "null"; }
  std::optional<PcmFormat> pcmFormat() const override { return std::nullopt; }
  VoiceId play(const SoundClip& clip, float volume, bool loop) override {
    return voices_.start(clip, volume, loop);
  }
  void stop(VoiceId voice) override { voices_.stop(voice); }
  void setVolume(VoiceId voice, float volume) override { voices_.setVolume(voice, volume); }
  bool isPlaying(VoiceId voice) const override { return voices_.isPlaying(voice); }
  double position(VoiceId voice) const override { return voices_.position(voice); }
  float volume(VoiceId voice) const override { return voices_.volume(voice); }
  void advance(double seconds) override { voices_.advance(seconds); }
  void pauseAll() override { voices_.setPaused(true); }
  void resumeAll() override { voices_.setPaused(false); }
  bool paused() const override { return voices_.paused(); }

  // For tests: how many voices are playing now.
  std::size_t playingCount() const { return voices_.playingCount(); }

 private:
  VoiceTable voices_;
};

}  // namespace hw
