// SDL2_mixer playback: clips become chunks, voices become channels. A clip rendered in the
// device's format is played from its own PCM; any other is converted through an in-memory WAV.
//
// The listener volume is applied per channel rather than with Mix_MasterVolume, because
// sources that ignore the listener volume must stay audible when it is 0.
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace hw {

namespace {

constexpr int kChannels = 32;
bool leaveOpen = false;  // see MixerBackend::leaveDeviceOpenAtExit

bool openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// A RIFF/WAVE file in memory holding the clip's 16-bit PCM, the form Mix_LoadWAV_RW converts
// from.
std::vector<std::uint8_t> wavFile(const SoundClip& clip) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  const auto channels = static_cast<std::uint16_t>(clip.channels);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  text("RIFF");
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(static_cast<std::uint32_t>(clip.sampleRate));
  u32(static_cast<std::uint32_t>(clip.sampleRate) * 2 * channels);
  u16(static_cast<std::uint16_t>(2 * channels));
  u16(16);
  text("data");
  u32(dataBytes);
  for (std::int16_t s : clip.samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

int mixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::open() {
  if (!openDevice()) {
    log::info(std::string("audio: no sound device (") + SDL_GetError() +
              "), playing to the dummy driver");
    // The hint must override SDL_AUDIODRIVER, which may name the driver that just failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool opened = openDevice();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      log::error(std::string("audio: cannot open even the dummy driver (") + SDL_GetError() +
                 "); the game runs without sound");
      return nullptr;
    }
  }
  return std::unique_ptr<MixerBackend>(new MixerBackend());
}

MixerBackend::MixerBackend() {
  Mix_AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
}

MixerBackend::~MixerBackend() {
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  if (leaveOpen) return;  // every channel is halted: the device plays silence until the end
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::leaveDeviceOpenAtExit() {
  leaveOpen = true;
}

std::string MixerBackend::driver() const {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "none";
}

MixerBackend::Format MixerBackend::format() const {
  Format f;
  Uint16 sdlFormat = 0;
  if (Mix_QuerySpec(&f.rate, &sdlFormat, &f.channels) == 0) return {};
  f.signed16 = sdlFormat == AUDIO_S16SYS;
  return f;
}

std::string MixerBackend::name() const {
  return "SDL_mixer on " + driver();
}

std::optional<PcmFormat> MixerBackend::pcmFormat() const {
  Format f = format();
  if (!f.signed16 || f.rate <= 0 || f.channels <= 0) return PcmFormat{};
  return PcmFormat{f.rate, f.channels};
}

Mix_Chunk* MixerBackend::chunk(const SoundClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  const Format device = format();
  if (!clip.samples.empty() && device.signed16 && clip.sampleRate == device.rate &&
      clip.channels == device.channels) {
    // Played in place: no copy. The mixer only reads it, and the clip outlives the chunk.
    c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples.data())),
                          static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
    if (!c) log::error("audio: cannot load sound '" + clip.name + "': " + Mix_GetError());
  } else if (!clip.samples.empty()) {
    std::vector<std::uint8_t> wav = wavFile(clip);
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!c) log::error("audio: cannot load sound '" + clip.name + "': " + Mix_GetError());
  }
  chunks_[&clip] = c;
  return c;
}

int MixerBackend::channelOf(VoiceId voice) const {
  if (!voice) return -1;
  auto it = std::find(channelOwner_.begin(), channelOwner_.end(), voice);
  return it == channelOwner_.end() ? -1 : static_cast<int>(it - channelOwner_.begin());
}

int MixerBackend::startChannel(const SoundClip& clip, float volume, bool loop) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return -1;
  int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) {
    if (!noChannelLogged_) {
      noChannelLogged_ = true;
      log::error("audio: no free channel to play '" + clip.name + "'");
    }
    return -1;
  }
  Mix_Volume(channel, mixVolume(volume));
  if (voices_.paused()) Mix_Pause(channel);
  // The mixer may hand out a channel whose one-shot our clock has not yet ended.
  voices_.stop(channelOwner_[channel]);
  return channel;
}

VoiceId MixerBackend::play(const SoundClip& clip, float volume, bool loop) {
  if (clip.pending) {
    VoiceId voice = voices_.start(clip, volume, loop, /*waiting=*/true);
    waiting_.push_back(voice);
    return voice;
  }
  int channel = startChannel(clip, volume, loop);
  if (channel < 0) return 0;
  VoiceId voice = voices_.start(clip, volume, loop);
  channelOwner_[channel] = voice;
  return voice;
}

void MixerBackend::startWaiting() {
  std::erase_if(waiting_, [this](VoiceId voice) {
    const SoundClip* clip = voices_.clip(voice);
    if (!clip) return true;  // stopped, or its channel was taken
    if (clip->pending) return false;
    int channel = startChannel(*clip, voices_.volume(voice), voices_.loops(voice));
    if (channel < 0) {
      voices_.stop(voice);
      return true;
    }
    channelOwner_[channel] = voice;
    voices_.begin(voice);
    return true;
  });
}

void MixerBackend::stop(VoiceId voice) {
  int channel = channelOf(voice);
  if (channel >= 0) {
    Mix_HaltChannel(channel);
    channelOwner_[channel] = 0;
  }
  std::erase(waiting_, voice);
  voices_.stop(voice);
}

void MixerBackend::setVolume(VoiceId voice, float volume) {
  voices_.setVolume(voice, volume);
  int channel = channelOf(voice);
  if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

void MixerBackend::advance(double seconds) {
  voices_.advance(seconds);
  // One-shots that ran their length have finished in the mixer too; free their channels.
  for (VoiceId& owner : channelOwner_)
    if (owner && !voices_.isPlaying(owner)) owner = 0;
  startWaiting();
}

void MixerBackend::pauseAll() {
  voices_.setPaused(true);
  Mix_Pause(-1);
}

void MixerBackend::resumeAll() {
  voices_.setPaused(false);
  Mix_Resume(-1);
}

}  // namespace hw
