// The backend that plays sound through SDL2_mixer; each voice is a mixer channel.
// With no sound device it opens SDL's dummy driver, so the game never fails for lack of sound.
// A clip still being rendered plays as soon as its PCM arrives; until then its voice is
// playing but holds at 0, so the time a source reports is the time heard. A voice asked for
// while the device is still opening waits for it in the same way.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/voice_table.h"

struct Mix_Chunk;
struct SDL_Thread;

namespace hw {

class MixerBackend : public AudioBackend {
 public:
  // Opens the audio device (or the dummy driver); null, having logged why, if neither opens.
  static std::unique_ptr<MixerBackend> open();
  // Returns at once and opens the device on a worker thread (probing for a sound card takes
  // tens of milliseconds, more without one). SDL's subsystems must not be started or
  // stopped on other threads meanwhile: start video first. The frame that finds it open
  // logs the driver and starts the voices asked for meanwhile; if no device opens at all,
  // they and later ones keep time silently, as on the null backend.
  static std::unique_ptr<MixerBackend> openInBackground();
  // The same, the worker started by the second advance() (the second frame): loading
  // SDL_mixer and its codecs and probing for a card then never share a core with the first
  // frame. Meanwhile it is opening, as above.
  static std::unique_ptr<MixerBackend> openAfterFirstFrame();
  ~MixerBackend() override;
  // The process ends once the backends in use now are gone: they leave the device open for
  // the system to close. Closing it waits for SDL's audio thread to finish the buffer it is
  // playing, ~46 ms after the last frame on the dummy driver. With `abandonOpening`, the
  // process ends without tearing SDL down (_exit): a device still opening is not waited for
  // either (up to ~100 ms without a sound card, for SDL's ALSA hotplug thread to stop).
  static void leaveDeviceOpenAtExit(bool abandonOpening = false);

  std::string name() const override;
  // The device's own rate and channels, so a clip becomes a chunk without a copy.
  std::optional<PcmFormat> pcmFormat() const override;
  VoiceId play(const SoundClip& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  bool isPlaying(VoiceId voice) const override { return voices_.isPlaying(voice); }
  double position(VoiceId voice) const override { return voices_.position(voice); }
  float volume(VoiceId voice) const override { return voices_.volume(voice); }
  void advance(double seconds) override;
  void pauseAll() override;
  void resumeAll() override;
  bool paused() const override { return voices_.paused(); }

  // Whether the device is open (false while it opens, and when none could be).
  bool ready();
  // The SDL audio driver in use ("pulseaudio", "dummy", "disk"...).
  std::string driver() const;
  // The format the device was opened with.
  struct Format {
    int rate = 0;
    int channels = 0;
    bool signed16 = false;  // 16-bit signed samples in the machine's byte order
  };
  Format format() const;

 private:
  enum class State { Opening, Open, Failed };

  MixerBackend();
  // On the main thread, once the first try has ended: falls back to the dummy driver if it
  // failed and sets up the channels; false (logged) when no device opened.
  bool settle();
  Mix_Chunk* chunk(const SoundClip& clip);
  int channelOf(VoiceId voice) const;
  // Starts the clip on a free channel; -1 (logged once) when it cannot play.
  int startChannel(const SoundClip& clip, float volume, bool loop);
  // Starts the waiting voices whose clips have arrived.
  void startWaiting();
  // Starts the first try on a worker thread.
  void beginOpening();

  VoiceTable voices_;  // the clock: playing, position, volume
  std::vector<VoiceId> channelOwner_;
  std::vector<VoiceId> waiting_;  // playing voices whose clip has no PCM yet: no channel
  std::map<const SoundClip*, Mix_Chunk*> chunks_;
  bool noChannelLogged_ = false;

  // The first try at the device (on the worker thread for openInBackground), read on the
  // main thread once `done` is set.
  struct FirstTry {
    bool opened = false;
    std::string failure;
    std::atomic<bool> done{false};
  };

  State state_ = State::Opening;
  std::shared_ptr<FirstTry> try_;
  SDL_Thread* opening_ = nullptr;
  int advancesBeforeOpening_ = 0;  // openAfterFirstFrame: advance() calls until it begins
};

}  // namespace hw
