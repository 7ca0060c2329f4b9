// The settings files of the simulated ads network and the rate prompt, and how a world
// installs both services with them.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/engine_config.h"
#include "engine/modules.h"
#include "engine/services/ads_settings.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/simulated_ads.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

using namespace ads;

// Settings missing from the text are compared with freshly constructed structs, so a changed
// default does not break this test.
TEST(AdsSettings, KeysOverrideTheDefaultsAndOthersStay) {
  AdsSettings s;
  std::vector<LoadError> errors;
  readAdsSettings(
      "initializeLatency: 2\n"
      "reward: {type: Gems, amount: 3}\n"
      "paidValue: {currencyCode: GBP, valueMicros: 42}\n"
      "interstitial: {fill: 0.25, latency: 3, jitter: 1.5, showFailure: 0.1, autoClose: 9}\n"
      "native: {fill: 0}\n",
      "ads.yaml", s, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
  EXPECT_EQ(s.initializeLatency, 2);
  EXPECT_EQ(s.reward, (Reward{"Gems", 3}));
  EXPECT_EQ(s.paidValue.currencyCode, "GBP");
  EXPECT_EQ(s.paidValue.value, 42);
  const FormatSettings& i = s.of(AdFormat::Interstitial);
  EXPECT_EQ(i.fill, 0.25);
  EXPECT_EQ(i.latency, 3);
  EXPECT_EQ(i.jitter, 1.5);
  // 0.1 has no exact binary form, so this exact comparison holds only while the value keeps double
  // precision on its way from the text.
  EXPECT_EQ(i.showFailure, 0.1);
  EXPECT_EQ(i.autoClose, 9);
  EXPECT_EQ(s.of(AdFormat::Native).fill, 0);
  // Naming one key of a format must not reset its others: native gives fill alone, and its latency
  // stays at the default.
  EXPECT_EQ(s.of(AdFormat::Native).latency, FormatSettings{}.latency);
  EXPECT_EQ(s.rewardAfter, AdsSettings{}.rewardAfter);
}

TEST(AdsSettings, FaultsNameFileLineAndKeyAndKeepTheDefault) {
  struct Case {
    const char* text;
    int line;
    const char* expected;  // part of the error text
  };
  const Case cases[] = {
      {"banner: {fill: 2}", 1, "banner.fill: 2 is outside 0..1"},
      {"\nbanner:\n  latency: -1", 3, "banner.latency: -1 is outside 0..3600"},
      {"interstitial: {fill: lots}", 1, "interstitial.fill: expected a number, got \"lots\""},
      {"interstitial: {fill: \"0.5\"}", 1, "interstitial.fill: expected a number"},
      {"rewarded: {fil: 0.5}", 1, "rewarded.fil: unknown setting"},
      {"carousel: {fill: 1}", 1, "carousel: unknown setting"},
      {"native: 3", 1, "native: expected a map"},
      {"reward: {amount: [1]}", 1, "reward.amount: expected a number"},
      {"[1, 2]", 1, "expected a map"},
      {"banner: {fill: 1\n", 2, "ads.yaml:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdsSettings s;
    std::vector<LoadError> errors;
    readAdsSettings(c.text, "ads.yaml", s, errors);
    // Exactly one error is required, so a fault must not set off follow-up errors. The assertion
    // also guards the errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].text().find(c.expected), std::string::npos) << errors[0].text();
    // A refused value leaves the field untouched: after `fill: 2` the banner still has 1, neither
    // 2 nor a value clamped from it.
    EXPECT_EQ(s.of(AdFormat::Banner).fill, 1);
    EXPECT_EQ(s.of(AdFormat::Banner).latency, FormatSettings{}.latency);
  }
}

TEST(AdsSettings, ShippedFilesReadCleanly) {
  const std::string root = std::string(HW_SOURCE_DIR) + "/assets/";
  // Both readers append to this one list, so a fault in either file fails the check below.
  std::vector<LoadError> errors;
  AdsSettings ads;
  readAdsSettings(test::TempFolder::read(root + "ads.yaml"), "ads.yaml", ads, errors);
  RatePromptSettings prompt;
  readRatePromptSettings(test::TempFolder::read(root + "rate_prompt.yaml"), "rate_prompt.yaml",
                         prompt, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].text());
  EXPECT_EQ(ads.of(AdFormat::Interstitial).latency, 1.5) << "the file was read, not skipped";
  // Like the latency above, this pins a shipped value; changing it in the asset file means
  // changing it here.
  EXPECT_EQ(prompt.minLaunches, 3);
}

TEST(RatePromptSettings, ReadsCountsAndTextsAndRefusesFractions) {
  RatePromptSettings s;
  std::vector<LoadError> errors;
  readRatePromptSettings("minEvents: 2\ntitle: Hello\nminDays: 1.5\nsize: 3\n", "rp.yaml", s,
                         errors);
  EXPECT_EQ(s.minEvents, 2);
  EXPECT_EQ(s.title, "Hello");
  EXPECT_EQ(s.minDays, RatePromptSettings{}.minDays);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_NE(errors[0].text().find("minDays: expected a whole number"), std::string::npos);
  EXPECT_NE(errors[1].text().find("size: unknown setting"), std::string::npos);
}

TEST(ServicesInstall, WorldGetsTheSimulatedNetworkAndThePromptWithTheContentSettings) {
  test::TempFolder content;
  // The folder must exist before the two files are written into it.
  std::filesystem::create_directory(content / "assets");
  test::TempFolder::write(content / "assets/ads.yaml",
                          "interstitial: {fill: 0.5}\nbanner: {fill: 7}\n");
  test::TempFolder::write(content / "assets/rate_prompt.yaml", "minLaunches: 1\n");
  // Capture starts before the install, because the settings are read, and their faults logged,
  // during it.
  test::LogCapture log(true);
  World world;
  EngineConfig config;
  config.contentDir = content.path().string();
  config.testDevice = true;
  config.seed = 99;
  installDeviceServices(world, config);
  installAdsServices(world, config);
  SimulatedAdsNetwork* net = simulatedAds(world);
  ASSERT_NE(net, nullptr);
  // The good first line of ads.yaml still applies although the second line has a fault.
  EXPECT_EQ(net->settings().of(AdFormat::Interstitial).fill, 0.5);
  EXPECT_EQ(net->settings().of(AdFormat::Banner).fill, 1) << "the bad value keeps the default";
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("ads.yaml:2: banner.fill: 7 is outside 0..1"), std::string::npos)
      << log.errors[0];
  auto* prompt = world.system<RatePrompt>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->settings().minLaunches, 1);
  // Installing the services constructs the prompt, which already counts as the first launch.
  EXPECT_EQ(prompt->state().getInt(RatePrompt::kLaunches), 1);
}

TEST(ServicesInstall, RealWorldKeepsThePromptStateBesideTheStore) {
  // Both folders outlive the worlds in the loop. The data folder carries the state from one launch
  // to the next, and the content folder stays empty, so the install must also work without
  // settings files.
  test::TempFolder data, content;
  for (int launch = 1; launch <= 3; ++launch) {
    // A new world on each pass stands for a restart of the app; a count of 1, 2, 3 can come only
    // from what was saved on disk.
    World world;
    EngineConfig config;
    config.contentDir = content.path().string();
    config.dataDir = data.path().string();
    installDeviceServices(world, config);
    installAdsServices(world, config);
    EXPECT_EQ(world.system<RatePrompt>()->state().getInt(RatePrompt::kLaunches), launch);
    // The prompt's counters must not leak into the store that the game uses for its own saves.
    EXPECT_FALSE(world.system<Store>()->hasKey(RatePrompt::kLaunches))
        << "the game's store holds only the game's keys";
  }
  EXPECT_TRUE(std::filesystem::exists(data / "rate_prompt.json"));
}

}  // namespace
}  // namespace hw
