// The built-in monkey: the same seed gives the same events, each invariant that breaks ends
// the run naming the seed and the event, and a whole run over a build list passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "app/options.h"
#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/game_module.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/test_content.h"

namespace hw {
namespace {

using Log = std::vector<std::string>;

EngineConfig shellGame() {
  return test::testConfig("shell_game");
}

// Plays `events` events from home; returns the events in order, the failure last if any.
Log play(std::uint64_t seed, int events, std::string* failure = nullptr) {
  resetGameStatics();
  Runtime runtime(shellGame());
  EXPECT_TRUE(runtime.boot(0));
  Monkey monkey(runtime.world(), seed, 0, events);
  Log seen;
  for (int i = 0; i < 100000 && !monkey.done() && !monkey.failure(); ++i) {
    monkey.beforeFrame(0);
    if (static_cast<std::size_t>(monkey.eventsDone()) > seen.size()) seen.push_back(monkey.event());
    runtime.frame();
    if (runtime.world().quitRequested()) break;
  }
  if (failure) *failure = monkey.failure().value_or("");
  return seen;
}

TEST(Monkey, TheSameSeedGivesTheSameEvents) {
  test::LogCapture quiet(true);
  Log a = play(7, 150), b = play(7, 150), c = play(8, 150);
  EXPECT_GT(a.size(), 50u);  // (a quit ends a run early)
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Monkey, ARunOverEverySceneOfTheBuildListPassesAndSaysSo) {
  test::TempFolder data;
  RunOptions options;
  options.contentDir = HW_SOURCE_DIR;
  options.contentOverlays = {HW_SOURCE_DIR "/tests/fixtures/shell_game"};
  options.dataDir = data.path().string();
  options.monkey = 100;
  options.seed = 4;
  test::LogCapture logs(true);
  EXPECT_EQ(runMonkey(options), 0);
  Log summaries, expected;
  for (const std::string& l : logs.infos)
    if (l.starts_with("monkey: ")) summaries.push_back(l.substr(0, l.find(':', 9)));
  SceneFiles scenes{test::testContent("shell_game")};
  EXPECT_TRUE(scenes.readBuildList().empty());
  for (const auto& [index, file] : scenes.buildList())
    expected.push_back("monkey: seed 4, scene " + std::to_string(index));
  EXPECT_EQ(summaries, expected);
}

// A world with the shell's managers, ready for the monkey's first check.
struct Started {
  Started() {
    resetGameStatics();
    EXPECT_TRUE(runtime.boot(0));
    runtime.frame();
  }
  std::string failAfter(const std::function<void(World&)>& breakIt, double frameSeconds = 0) {
    Monkey monkey(runtime.world(), 3, 0, 100);
    monkey.beforeFrame(0);
    EXPECT_FALSE(monkey.failure());
    breakIt(runtime.world());
    if (frameSeconds >= 0) runtime.frame();
    monkey.beforeFrame(std::max(frameSeconds, 0.0));
    return monkey.failure().value_or("(no failure)");
  }
  Runtime runtime{shellGame()};
};

TEST(Monkey, EachBrokenInvariantEndsTheRunNamingSeedAndEvent) {
  test::LogCapture quiet(true);
  struct Case {
    std::string name;
    std::function<void(World&)> breakIt;
    double frameSeconds;
    std::string what;
  };
  const Case cases[] = {
      {"an error line", [](World&) { log::error("boom"); }, 0, "error logged: boom"},
      {"a slow frame", [](World&) {}, kMonkeyFrameLimit + 1,
       "a frame took 4.00 s (the bound is 3.0 s)"},
      // (Checked before the next frame: the game itself needs its sound player.)
      {"the sound player gone", [](World& w) { w.destroyNow(w.find("SoundPlayer")); }, -1,
       "0 sound players and 1 ad managers, not one of each"},
      {"a pause kept over a scene change",
       [](World& w) {
         w.setTimeScale(0);
         w.loadScene(2);
       },
       0, "after a scene change the time scale is 0 and the listener volume 1 (not 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Started s;
    std::string failure = s.failAfter(c.breakIt, c.frameSeconds);
    EXPECT_TRUE(failure.starts_with("monkey: seed 3, scene 0, event 1 (")) << failure;
    EXPECT_TRUE(failure.ends_with(c.what)) << failure;
  }
}

}  // namespace
}  // namespace hw
