// The SDL_mixer backend on SDL's disk and dummy drivers: what it plays reaches the mix,
// volume 0 is silent, a missing device falls back to the dummy driver, and running out of
// channels is reported instead of failing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/mixer_backend.h"
#include "engine/core/log.h"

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

// The loudest 16-bit sample of what the disk driver wrote.
double loudestWritten(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double peak = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::int16_t s;
    std::memcpy(&s, &bytes[i], 2);
    peak = std::max(peak, std::abs(s) / 32767.0);
  }
  return peak;
}

TEST_F(MixerBackendTest, DiskDriverWritesTheSoundIntoTheMix) {
  struct Case {
    float volume;
    bool audible;
  };
  for (Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.volume);
    const std::filesystem::path out = dir_ / ("mix" + std::to_string(c.audible) + ".raw");
    env_.set("SDL_AUDIODRIVER", "disk");
    env_.set("SDL_DISKAUDIOFILE", out.string());
    env_.set("SDL_DISKAUDIODELAY", "1");  // milliseconds per buffer: faster than real time
    auto sound = clip("Collide");
    MixerBackend::Format format;
    {
      auto backend = MixerBackend::open();
      ASSERT_TRUE(backend);
      ASSERT_EQ(backend->driver(), "disk");
      format = backend->format();
      ASSERT_TRUE(format.signed16);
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
        static_cast<std::uintmax_t>(sound->seconds * format.rate) * format.channels * 2;
    ASSERT_GE(std::filesystem::file_size(out), clipBytes);
    const double peak = loudestWritten(out);
    if (c.audible)
      EXPECT_GT(peak, 0.1);  // the recipe peaks at 0.4
    else
      EXPECT_EQ(peak, 0);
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

}  // namespace
}  // namespace hw
