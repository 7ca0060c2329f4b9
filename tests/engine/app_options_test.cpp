// The command line: values that cannot be used are refused (exit 2), whatever CLI11 would
// convert them to; the launch seed it gives the engine.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"

namespace hw {
namespace {

// `errors` receives what the parse wrote to standard error.
std::optional<int> parse(std::vector<std::string> args, RunOptions& out,
                         std::string* errors = nullptr) {
  args.insert(args.begin(), "hearthwood");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  auto code = parseOptions(static_cast<int>(argv.size()), argv.data(), out);
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  if (errors) *errors = err;
  return code;
}

TEST(Options, UnusableValuesAreABadCommandLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames", "99999999999999999999"},  // beyond 64 bits: the run would never end
      {"--frames", "0"},
      {"--frames", "1e3"},
      {"--screen", "1280x720junk"},
      {"--screen", "1280x"},
      {"--screen", " 1280x720"},
      {"--screen", "1280x 720"},
      {"--screen", "+1280x720"},
      {"--seed", "-1"},                     // CLI11 wraps it to 2^64-1
      {"--seed", "18446744073709551616"},   // 2^64: CLI11 clamps it to 2^64-1
      {"--seed", "-18446744073709551615"},  // CLI11 wraps it to 1
      {"--seed", "+5"},
      {"--seed", "0x10"},
      {"--seed", ""},
      {"--data-dir", ""},  // would silently be the user's own folder
      {"--renderer", "gpu"},
      {"--renderer", ""},
      {"--monkey", "0"},
      {"--monkey", "5", "--script", HW_SOURCE_DIR "/tests/scripts/panel_buttons.script"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    RunOptions out;
    std::string errors;
    EXPECT_EQ(parse(args, out, &errors), 2);
    EXPECT_NE(errors.find(args[0]), std::string::npos) << errors;
  }
}

TEST(Options, GoodValuesAreKept) {
  RunOptions out;
  EXPECT_EQ(parse({"--frames", "600000000", "--screen", "2340x1080", "--monkey", "100", "--scene",
                   "7", "--data-dir", "/tmp/x"},
                  out),
            std::nullopt);
  EXPECT_EQ(out.frames, 600000000);
  RunOptions seeded;
  EXPECT_EQ(parse({"--seed", "18446744073709551615"}, seeded), std::nullopt);
  EXPECT_EQ(seeded.seed, 18446744073709551615u);
  EXPECT_EQ(parse({"--seed", "0"}, seeded), std::nullopt);
  EXPECT_EQ(seeded.seed, 0u);
  EXPECT_EQ(out.screenWidth, 2340);
  EXPECT_EQ(out.screenHeight, 1080);
  EXPECT_EQ(out.monkey, 100);
  EXPECT_TRUE(out.headless);  // the monkey runs headless
  EXPECT_TRUE(out.sceneGiven);
  RunOptions plain;
  EXPECT_EQ(parse({}, plain), std::nullopt);
  EXPECT_FALSE(plain.sceneGiven);
  EXPECT_FALSE(plain.monkey);
  EXPECT_EQ(plain.renderer, kDefaultRenderer);
  for (auto [name, renderer] : {std::pair{"software", RendererChoice::Software},
                                std::pair{"accelerated", RendererChoice::Accelerated}}) {
    RunOptions chosen;
    EXPECT_EQ(parse({"--renderer", name}, chosen), std::nullopt);
    EXPECT_EQ(chosen.renderer, renderer) << name;
    EXPECT_EQ(engineConfig(chosen).renderer, renderer) << name;
  }
}

// What a player must not learn by heart (the grown-ups' gate) is seeded per launch: by --seed
// when given, so a script meets the same questions, else afresh at each launch.
TEST(Options, TheLaunchSeedIsTheSeedGivenOrFreshAtEachLaunch) {
  auto launchSeed = [](std::vector<std::string> args) {
    RunOptions options;
    EXPECT_EQ(parse(std::move(args), options), std::nullopt);
    return engineConfig(options).launchSeed;
  };
  EXPECT_EQ(launchSeed({"--seed", "7"}), 7u);
  EXPECT_EQ(launchSeed({"--seed", "0"}), 0u);
  std::set<std::uint64_t> fresh;
  for (int launch = 0; launch < 4; ++launch) fresh.insert(launchSeed({}));
  EXPECT_GE(fresh.size(), 3u) << "four launches without --seed, (almost surely) four seeds";
}

}  // namespace
}  // namespace hw
