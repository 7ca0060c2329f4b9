// The SDL_mixer backend on SDL's disk and dummy drivers: what it plays reaches the mix,
// volume 0 is silent, a missing device falls back to the dummy driver, and running out of
// channels is reported instead of failing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hw {
namespace {

// Sets environment variables for one test and puts the old values back after it.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first, it->second->c_str(), 1);
      else
        unsetenv(it->first);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class MixerBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    // The driver is chosen when SDL's audio starts, so it must not be running already.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL audio was left running by another test";
    dir_ = std::filesystem::temp_directory_path() /
           ("hw_audio_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the backend left SDL audio running";
  }

  std::unique_ptr<SoundClip> clip(const char* name) {
    ClipLoad load = loadClip(Content(HW_SOURCE_DIR), name, true);
    EXPECT_TRUE(load.clip) << name;
    return std::move(load.clip);
  }

  ScopedEnv env_;
  std::filesystem::path dir_;
};

// The mixer channel that is playing, or -1 when none is (or more than one).
int playingChannel() {
  int found = -1;
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
    if (Mix_Playing(ch)) {
      if (found >= 0) return -1;
      found = ch;
    }
  return found;
}

// The 16-bit samples the disk driver wrote.
std::vector<std::int16_t> samplesWritten(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

double loudestOf(const std::vector<std::int16_t>& samples) {
  double peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(s) / 32767.0);
  return peak;
}

// The largest difference, in 16-bit steps over every channel, between a mono clip and where
// it lies whole in the written mix; none when it is not there whole.
std::optional<int> differenceFromClip(const std::vector<std::int16_t>& mix, int channels,
                                      const std::vector<std::int16_t>& clip) {
  constexpr int kLoud = 64;
  auto clipStart =
      std::find_if(clip.begin(), clip.end(), [](int v) { return std::abs(v) > kLoud; });
  std::size_t mixStart = 0;
  while (mixStart * channels < mix.size() && std::abs(mix[mixStart * channels]) <= kLoud)
    ++mixStart;
  if (clipStart == clip.end() || mixStart * channels >= mix.size()) return std::nullopt;
  const long lead = clipStart - clip.begin();
  const long frames = static_cast<long>(mix.size()) / channels;
  std::optional<int> best;
  // The first loud sample may round to either side of the threshold: look a step around it.
  for (long shift = -2; shift <= 2; ++shift) {
    const long at = static_cast<long>(mixStart) - lead + shift;
    if (at < 0 || at + static_cast<long>(clip.size()) > frames) continue;
    int worst = 0;
    for (std::size_t i = 0; i < clip.size(); ++i)
      for (int c = 0; c < channels; ++c)
        worst =
            std::max(worst, std::abs(mix[(at + static_cast<long>(i)) * channels + c] - clip[i]));
    if (!best || worst < *best) best = worst;
  }
  return best;
}

// Each case plays Collide: a clip as a file loads it (mono at 44100 Hz, converted by the
// mixer), or as the game's library renders it for the device (played in place).
TEST_F(MixerBackendTest, DiskDriverWritesTheSoundIntoTheMix) {
  struct Case {
    const char* what;
    float volume;
    bool inDeviceFormat;
  };
  for (Case c : {Case{"converted", 1.0f, false}, Case{"converted, volume 0", 0.0f, false},
                 Case{"in the device's format", 1.0f, true}}) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path out = dir_ / (std::string(c.what) + ".raw");
    env_.set("SDL_AUDIODRIVER", "disk");
    env_.set("SDL_DISKAUDIOFILE", out.string());
    env_.set("SDL_DISKAUDIODELAY", "1");  // milliseconds per buffer: faster than real time
    const std::unique_ptr<SoundClip> mono = clip("Collide");
    std::unique_ptr<ClipLibrary> library;  // outlives the backend, whose chunk plays its PCM
    MixerBackend::Format format;
    {
      auto backend = MixerBackend::open();
      ASSERT_TRUE(backend);
      ASSERT_EQ(backend->driver(), "disk");
      format = backend->format();
      ASSERT_TRUE(format.signed16);
      const SoundClip* sound = mono.get();
      if (c.inDeviceFormat) {
        library = std::make_unique<ClipLibrary>(Content(HW_SOURCE_DIR), backend->pcmFormat());
        sound = library->get("Collide");
        library->finishPending();
        ASSERT_EQ(sound->channels, format.channels);
      }
      VoiceId voice = backend->play(*sound, c.volume, false);
      ASSERT_NE(voice, 0u);
      EXPECT_TRUE(backend->isPlaying(voice));
      // The driver writes silence from the moment the device opens, however late play()
      // comes, so the file's size says nothing about the clip. The mixer's channel does: it
      // stops once the whole clip is mixed, and the driver writes every buffer it mixes
      // before it sees the device close. Wait (bounded) for that.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(Mix_Playing(-1), 0) << "the mixer never finished the clip";
    }
    // Closed: the driver has flushed the file, which holds at least the whole clip.
    const auto clipBytes =
        static_cast<std::uintmax_t>(mono->seconds * format.rate) * format.channels * 2;
    ASSERT_GE(std::filesystem::file_size(out), clipBytes);
    const std::vector<std::int16_t> written = samplesWritten(out);
    if (c.volume == 0) {
      EXPECT_EQ(loudestOf(written), 0);
      continue;
    }
    EXPECT_GT(loudestOf(written), 0.1);  // the recipe peaks at 0.4
    // At full volume the mix is the clip itself on every channel (the conversion of the
    // mono clip may round by a step).
    std::optional<int> difference = differenceFromClip(written, format.channels, mono->samples);
    ASSERT_TRUE(difference) << "the clip is not in the mix whole";
    EXPECT_LE(*difference, c.inDeviceFormat ? 0 : 2);
  }
}

// A clip whose PCM is still on the render thread: its voice plays for the game at once, is
// silent and holds at 0 until the PCM arrives, then starts with what was set meanwhile.
TEST_F(MixerBackendTest, AVoiceWaitingForItsPcmStartsWhenItArrives) {
  struct Case {
    const char* what;
    bool stopWhileWaiting;
    bool pauseWhileWaiting;
  };
  for (Case c : {Case{"arrives", false, false}, Case{"stopped while waiting", true, false},
                 Case{"paused while waiting", false, true}}) {
    SCOPED_TRACE(c.what);
    env_.set("SDL_AUDIODRIVER", "dummy");
    auto backend = MixerBackend::open();
    ASSERT_TRUE(backend);
    auto sound = clip("Car");
    std::vector<std::int16_t> pcm = std::exchange(sound->samples, {});
    sound->pending = true;

    VoiceId voice = backend->play(*sound, 0.7f, true);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->isPlaying(voice));
    backend->setVolume(voice, 0.3f);
    if (c.pauseWhileWaiting) backend->pauseAll();
    backend->advance(0.5);
    EXPECT_EQ(backend->position(voice), 0) << "its time counts from when it is heard";
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing reaches the mixer before the PCM";
    if (c.stopWhileWaiting) backend->stop(voice);

    sound->samples = std::move(pcm);
    sound->pending = false;
    backend->advance(0.1);  // the frame the PCM arrives in: the voice starts from 0
    if (c.stopWhileWaiting) {
      EXPECT_FALSE(backend->isPlaying(voice));
      EXPECT_EQ(Mix_Playing(-1), 0);
      continue;
    }
    EXPECT_TRUE(backend->isPlaying(voice));
    EXPECT_EQ(backend->position(voice), 0);
    const int channel = playingChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), std::lround(0.3 * MIX_MAX_VOLUME));
    EXPECT_EQ(Mix_Paused(channel), c.pauseWhileWaiting ? 1 : 0);
    backend->advance(0.25);
    EXPECT_NEAR(backend->position(voice), c.pauseWhileWaiting ? 0 : 0.25, 1e-9);
    backend->resumeAll();
    EXPECT_EQ(Mix_Paused(channel), 0);
    backend->stop(voice);
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
}

// Through the audio service: a source played before its clip is rendered is heard once the
// render thread is done, and its time runs from then.
TEST_F(MixerBackendTest, ASourcePlayedBeforeItsClipIsRenderedIsHeardWhenItArrives) {
  env_.set("SDL_AUDIODRIVER", "dummy");
  EngineConfig config;
  config.headless = false;
  config.contentDir = HW_SOURCE_DIR;
  config.testDevice = true;
  {
    Runtime runtime(config);
    Audio& audio = *runtime.world().system<Audio>();
    ASSERT_NE(dynamic_cast<MixerBackend*>(&audio.backend()), nullptr);
    auto* source = runtime.world().createObject("Speaker")->addComponent<AudioSource>();
    source->clip = {"Saw"};
    source->loop = true;
    source->play();
    EXPECT_TRUE(source->isPlaying());
    audio.finishClips();
    EXPECT_FALSE(audio.clip("Saw")->pending);
    runtime.frame();  // the voice starts in this frame, from 0
    EXPECT_GE(playingChannel(), 0);
    EXPECT_EQ(source->time(), 0);
    runtime.frame();
    EXPECT_NEAR(source->time(), 1 / 60.0, 1e-6);
  }
}

TEST_F(MixerBackendTest, MissingDeviceFallsBackToTheDummyDriver) {
  env_.set("SDL_AUDIODRIVER", "no-such-driver");
  log::setEcho(false);
  std::vector<std::string> lines;
  int sink = log::addSink([&](log::Level, std::string_view line) { lines.emplace_back(line); });
  auto backend = MixerBackend::open();
  log::removeSink(sink);
  log::setEcho(true);
  ASSERT_TRUE(backend);
  EXPECT_EQ(backend->driver(), "dummy");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("dummy driver"), std::string::npos) << lines[0];
  // It plays and keeps time like any other device.
  auto sound = clip("Touch");
  VoiceId voice = backend->play(*sound, 1, false);
  EXPECT_TRUE(backend->isPlaying(voice));
  backend->advance(sound->seconds + 0.01);
  EXPECT_FALSE(backend->isPlaying(voice));
}

// Opened on a worker thread: a voice asked for at once plays for the game at once and is
// heard once the device is open, with what was set meanwhile; a missing device still falls
// back to the dummy driver; a backend dropped while opening leaves SDL audio stopped.
TEST_F(MixerBackendTest, ADeviceOpeningInTheBackgroundPlaysWhatWasAskedMeanwhile) {
  struct Case {
    const char* driver;
    bool dropAtOnce;
  };
  for (Case c : {Case{"dummy", false}, Case{"no-such-driver", false}, Case{"dummy", true},
                 Case{"no-such-driver", true}}) {
    SCOPED_TRACE(std::string(c.driver) + (c.dropAtOnce ? ", dropped at once" : ""));
    env_.set("SDL_AUDIODRIVER", c.driver);
    log::setEcho(false);
    std::vector<std::string> lines;
    int sink = log::addSink([&](log::Level, std::string_view line) { lines.emplace_back(line); });
    auto sound = clip("Car");  // loaded first, so that the voice is asked for at once
    auto backend = MixerBackend::openInBackground();
    ASSERT_TRUE(backend);
    if (c.dropAtOnce) {
      backend.reset();  // waits for the device, then closes it
      log::removeSink(sink);
      log::setEcho(true);
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
      continue;
    }
    VoiceId voice = backend->play(*sound, 0.7f, true);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->isPlaying(voice));
    backend->setVolume(voice, 0.3f);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!backend->ready() && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log::removeSink(sink);
    log::setEcho(true);
    ASSERT_TRUE(backend->ready());
    EXPECT_EQ(backend->driver(), "dummy");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "audio: SDL_mixer on dummy");
    EXPECT_EQ(lines.size(), std::strcmp(c.driver, "dummy") == 0 ? 1u : 2u)
        << "a fallback is logged before the driver";
    backend->advance(0);  // the frame that finds the device open starts the voice
    const int channel = playingChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), std::lround(0.3 * MIX_MAX_VOLUME));
    EXPECT_EQ(backend->position(voice), 0);
    backend->advance(0.25);
    EXPECT_NEAR(backend->position(voice), 0.25, 1e-9);
    backend.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
}

// Opened after the first frame: nothing of SDL's audio starts in the first frame, the voice
// asked for then waits, and the second frame begins the opening.
TEST_F(MixerBackendTest, ADeviceOpenedAfterTheFirstFrameStartsInTheSecond) {
  env_.set("SDL_AUDIODRIVER", "dummy");
  log::setEcho(false);
  auto sound = clip("Car");
  auto backend = MixerBackend::openAfterFirstFrame();
  ASSERT_TRUE(backend);
  VoiceId voice = backend->play(*sound, 0.5f, true);
  EXPECT_TRUE(backend->isPlaying(voice));
  backend->advance(0);  // the first frame
  // Nothing opens until the second frame, however long the first takes (a device opening
  // at once is open on the dummy driver well within this wait).
  for (int i = 0; i < 300 && !backend->ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(backend->ready()) << "the first frame has the processor to itself";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  backend->advance(0);  // the second frame begins the opening
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!backend->ready() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  log::setEcho(true);
  ASSERT_TRUE(backend->ready());
  EXPECT_EQ(backend->driver(), "dummy");
  backend->advance(0);
  EXPECT_GE(playingChannel(), 0) << "the voice asked for in the first frame is heard";
  backend.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Dropped before it began opening: nothing to wait for, SDL's audio never started.
TEST_F(MixerBackendTest, ADeviceDroppedBeforeItsSecondFrameNeverStartsSdlAudio) {
  env_.set("SDL_AUDIODRIVER", "dummy");
  auto backend = MixerBackend::openAfterFirstFrame();
  backend->advance(0);
  backend.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(MixerBackendTest, VoicesKeepTheirStateAndOverflowIsReportedOnce) {
  env_.set("SDL_AUDIODRIVER", "dummy");
  auto backend = MixerBackend::open();
  ASSERT_TRUE(backend);
  auto loop = clip("Car");
  VoiceId first = backend->play(*loop, 0.5f, true);
  backend->advance(0.25);
  EXPECT_NEAR(backend->position(first), 0.25, 1e-9);
  backend->setVolume(first, 0.2f);
  EXPECT_FLOAT_EQ(backend->volume(first), 0.2f);
  backend->pauseAll();
  backend->advance(1);
  EXPECT_NEAR(backend->position(first), 0.25, 1e-9);
  backend->resumeAll();
  backend->stop(first);
  EXPECT_FALSE(backend->isPlaying(first));

  log::setEcho(false);
  std::vector<std::string> errors;
  int sink = log::addSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(backend->play(*loop, 1, true));
  log::removeSink(sink);
  log::setEcho(true);
  const auto refused = std::count(voices.begin(), voices.end(), 0u);
  EXPECT_GT(refused, 0);
  for (VoiceId v : voices) EXPECT_TRUE(v == 0 || backend->isPlaying(v));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no free channel"), std::string::npos);
}

// A mixer that stands still (the web's, until a first touch lets sound start) keeps its
// channels busy after our clock has ended their one-shots: those channels are taken over.
TEST_F(MixerBackendTest, ChannelsOurClockHasEndedArePlayedOnWhenTheMixerStandsStill) {
  env_.set("SDL_AUDIODRIVER", "dummy");
  auto backend = MixerBackend::open();
  ASSERT_TRUE(backend);
  auto click = clip("Clicked");
  log::setEcho(false);
  std::vector<std::string> errors;
  int sink = log::addSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  int refused = 0;
  for (int i = 0; i < 40; ++i) {
    if (backend->play(*click, 1, false) == 0) ++refused;
    Mix_Pause(-1);  // the mixer plays nothing, so none of its channels ends
    backend->advance(click->seconds + 0.1);
  }
  log::removeSink(sink);
  log::setEcho(true);
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace hw
