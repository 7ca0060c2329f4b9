// SDL2_mixer playback: clips become chunks, voices become channels. A clip rendered in the
// device's format is played from its own PCM; any other is converted through an in-memory WAV.
//
// The listener volume is applied per channel rather than with Mix_MasterVolume, because
// sources that ignore the listener volume must stay audible when it is 0.
//
// The SDL_mixer functions come from mixer_api.h (loaded at run time on desktop, linked on the
// web). A windowed run opens the device on a worker
// thread while the first frame is drawn; only that thread calls SDL_mixer until it is done.
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/audio/mixer_api.h"
#include "engine/core/log.h"

namespace hw {

namespace {

constexpr int kChannels = 32;
constexpr int kRate = 44100;
// Every sound is synthesised in mono: a mono mix holds each clip once instead of once per
// channel, and SDL spreads it over the device's speakers.
constexpr int kDeviceChannels = 1;
bool leaveOpen = false;    // see MixerBackend::leaveDeviceOpenAtExit
bool abandonOpen = false;  // the same, with a device still opening not waited for

// Starts SDL's audio and opens the mixer on the driver SDL picks; false (and `why`, since
// SDL's error is per thread) when it cannot.
bool openDevice(std::string& why) {
  const MixApi* mix = mixApi(why);
  if (!mix) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (mix->OpenAudio(kRate, AUDIO_S16SYS, kDeviceChannels, 1024) == 0) return true;
  why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

const MixApi& mix() {
  std::string ignored;
  return *mixApi(ignored);  // only called once the device is open, so it is loaded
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
  auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
  backend->try_->opened = openDevice(backend->try_->failure);
  if (!backend->settle()) return nullptr;
  return backend;
}

std::unique_ptr<MixerBackend> MixerBackend::openInBackground() {
  auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
  backend->beginOpening();
  return backend;
}

std::unique_ptr<MixerBackend> MixerBackend::openAfterFirstFrame() {
  auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
  backend->advancesBeforeOpening_ = 2;
  return backend;
}

void MixerBackend::beginOpening() {
  // An SDL thread rather than std::thread: SDL frees what it keeps per thread (its error
  // text) only for threads it made. The thread shares the try's result, so that a process
  // ending at once need not wait for it.
  auto open = [](void* data) {
    std::unique_ptr<std::shared_ptr<FirstTry>> held(static_cast<std::shared_ptr<FirstTry>*>(data));
    FirstTry& t = **held;
    t.opened = openDevice(t.failure);
    t.done.store(true, std::memory_order_release);
    return 0;
  };
  auto* held = new std::shared_ptr<FirstTry>(try_);
  opening_ = SDL_CreateThread(open, "hw-audio-open", held);
  if (!opening_) open(held);  // no thread: open it here
}

bool MixerBackend::ready() {
  if (state_ == State::Opening) {
    if (!try_->done.load(std::memory_order_acquire)) return false;
    SDL_WaitThread(std::exchange(opening_, nullptr), nullptr);
    if (settle()) log::info("audio: " + name());
  }
  return state_ == State::Open;
}

bool MixerBackend::settle() {
  if (!try_->opened) {
    log::info("audio: no sound device (" + try_->failure + "), playing to the dummy driver");
    // The hint must override SDL_AUDIODRIVER, which may name the driver that just failed.
    // Set here on the main thread, never while another thread may be reading hints.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string why;
    bool opened = openDevice(why);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) {
      log::error("audio: cannot open even the dummy driver (" + why +
                 "); the game runs without sound");
      state_ = State::Failed;
      // Voices asked for meanwhile keep their time on the clock, as on the null backend.
      for (VoiceId voice : waiting_) voices_.begin(voice);
      waiting_.clear();
      return false;
    }
  }
  state_ = State::Open;
  mix().AllocateChannels(kChannels);
  channelOwner_.assign(kChannels, 0);
  startWaiting();
  return true;
}

MixerBackend::MixerBackend() : try_(std::make_shared<FirstTry>()) {}

MixerBackend::~MixerBackend() {
  if (state_ == State::Opening) {
    // The process ends right after this: the device is left to finish opening, or not.
    if (abandonOpen && !try_->done.load(std::memory_order_acquire)) {
      SDL_DetachThread(std::exchange(opening_, nullptr));
      return;
    }
    // Otherwise it is waited for: SDL's audio must not be left half started.
    SDL_WaitThread(std::exchange(opening_, nullptr), nullptr);
    if (try_->opened) state_ = State::Open;
  }
  if (state_ != State::Open) return;
  const MixApi& m = mix();
  m.HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) m.FreeChunk(chunk);
  if (leaveOpen) return;  // every channel is halted: the device plays silence until the end
  m.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::leaveDeviceOpenAtExit(bool abandonOpening) {
  leaveOpen = true;
  abandonOpen = abandonOpening;
}

std::string MixerBackend::driver() const {
  const char* d = state_ == State::Open ? SDL_GetCurrentAudioDriver() : nullptr;
  return d ? d : "none";
}

MixerBackend::Format MixerBackend::format() const {
  if (state_ != State::Open) return {};
  Format f;
  Uint16 sdlFormat = 0;
  if (mix().QuerySpec(&f.rate, &sdlFormat, &f.channels) == 0) return {};
  f.signed16 = sdlFormat == AUDIO_S16SYS;
  return f;
}

std::string MixerBackend::name() const {
  switch (state_) {
    case State::Opening:
      return "SDL_mixer (opening the device)";
    case State::Failed:
      return "SDL_mixer (no device)";
    case State::Open:
      break;
  }
  return "SDL_mixer on " + driver();
}

std::optional<PcmFormat> MixerBackend::pcmFormat() const {
  // While the device opens, the format asked of it: a device that ends up different gets
  // the clips converted.
  if (state_ == State::Opening) return PcmFormat{kRate, kDeviceChannels};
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
    c = mix().QuickLoad_RAW(
        reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples.data())),
        static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
    if (!c) log::error("audio: cannot load sound '" + clip.name + "': " + Mix_GetError());
  } else if (!clip.samples.empty()) {
    std::vector<std::uint8_t> wav = wavFile(clip);
    c = mix().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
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
  int channel = mix().PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
  if (channel < 0) {
    // The mixer is behind our clock: its channels end only as it plays them, and on the web
    // it stands still until the browser lets sound start. A channel whose one-shot our clock
    // has ended is taken over.
    auto free = std::find(channelOwner_.begin(), channelOwner_.end(), VoiceId{0});
    if (free != channelOwner_.end())
      channel = mix().PlayChannelTimed(static_cast<int>(free - channelOwner_.begin()), c,
                                       loop ? -1 : 0, -1);
  }
  if (channel < 0 || channel >= kChannels) {
    if (!noChannelLogged_) {
      noChannelLogged_ = true;
      log::error("audio: no free channel to play '" + clip.name + "'");
    }
    return -1;
  }
  mix().Volume(channel, mixVolume(volume));
  if (voices_.paused()) mix().Pause(channel);
  // The mixer may hand out a channel whose one-shot our clock has not yet ended.
  voices_.stop(channelOwner_[channel]);
  return channel;
}

VoiceId MixerBackend::play(const SoundClip& clip, float volume, bool loop) {
  // No device yet: the voice waits for it, as for its PCM (a touch never waits for the
  // device). Without any device it keeps time on the clock, silent.
  ready();
  if (state_ == State::Failed) return voices_.start(clip, volume, loop);
  if (clip.pending || state_ == State::Opening) {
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
  if (state_ != State::Open) return;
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
    mix().HaltChannel(channel);
    channelOwner_[channel] = 0;
  }
  std::erase(waiting_, voice);
  voices_.stop(voice);
}

void MixerBackend::setVolume(VoiceId voice, float volume) {
  voices_.setVolume(voice, volume);
  int channel = channelOf(voice);
  if (channel >= 0) mix().Volume(channel, mixVolume(volume));
}

void MixerBackend::advance(double seconds) {
  if (advancesBeforeOpening_ > 0 && --advancesBeforeOpening_ == 0) beginOpening();
  ready();
  voices_.advance(seconds);
  // One-shots that ran their length have finished in the mixer too; free their channels.
  for (VoiceId& owner : channelOwner_)
    if (owner && !voices_.isPlaying(owner)) owner = 0;
  startWaiting();
}

void MixerBackend::pauseAll() {
  voices_.setPaused(true);
  if (state_ == State::Open) mix().Pause(-1);
}

void MixerBackend::resumeAll() {
  voices_.setPaused(false);
  if (state_ == State::Open) mix().Resume(-1);
}

}  // namespace hw
