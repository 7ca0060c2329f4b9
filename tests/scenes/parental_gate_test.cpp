// The parental gate (ParentalGate in scenes/templates/managers.yaml) on the real home scene:
// every link out and the rate prompt stop at it and go through only after the right answer;
// three wrong answers lock it for a minute; it sits over the rate dialog and takes the back key
// before the menu.
#include "game/shell/parental_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/store.h"
#include "engine/input/camera.h"
#include "engine/input/input_system.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ads/ads_network.h"
#include "game/shell/shell_statics.h"
#include "support/test_content.h"

namespace hw {
namespace {

constexpr const char* kPanel = "ParentalGate/GateCanvas/Panel";
constexpr const char* kAsk = "ParentalGate/GateCanvas/Panel/Box/Face/Ask";
constexpr const char* kPadlock = "ParentalGate/GateCanvas/Panel/Box/Face/Padlock";
constexpr const char* kStorePage =
    "https://play.google.com/store/apps/details?id=com.brindlecove.spice.wagon";

class GateOnHome : public testing::Test {
 public:
  static EngineConfig config() { return test::testConfig(); }

 protected:
  GateOnHome() : runtime_(config()) {
    resetShellStatics();
    world().system<Store>()->setInt("StartPolicy", 100);  // a later launch: no privacy note
    EXPECT_TRUE(runtime_.boot(0));
    runtime_.frame();
  }

  World& world() { return runtime_.world(); }
  RecordingDevice& device() { return *static_cast<RecordingDevice*>(world().system<Device>()); }
  ParentalGate& gate() { return *ParentalGate::instance; }
  bool active(const std::string& path) {
    Object* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }

  // A finger's tap at a world point, through the input system as the window feeds it.
  void tapAt(Vec2 point) {
    auto* input = world().system<InputSystem>();
    Vec2 pixel = mainView(world()).worldToScreen({point.x, point.y, 0}, input->screenSize());
    input->pointerDown(pixel);
    runtime_.frame();
    input->pointerUp(pixel);
    runtime_.frame();
  }
  // Taps the centre of the active button bound to `signature`.
  void tap(const std::string& signature) {
    Button* target = nullptr;
    for (Button* b : world().findComponents<Button>())
      if (b->isClickable() && b->calls(signature)) target = b;
    ASSERT_NE(target, nullptr) << "no active button calls " << signature;
    auto corners = target->object().getComponent<Graphic>()->worldCorners();
    tapAt({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
  // Types `n` on the gate's number pad, key by key.
  void type(int n) {
    for (char c : std::to_string(n)) tap("ParentalGate.Key(" + std::string(1, c) + ")");
  }
  // A wrong answer as long as the right one.
  void typeWrong() { type(gate().expected() == 99 ? 98 : gate().expected() + 1); }
  std::string question() {
    return world().find(kAsk + std::string("/Question"))->getComponent<Text>()->text();
  }
  std::string digits() {
    return world().find(kAsk + std::string("/Answer/Digits"))->getComponent<Text>()->text();
  }

  Runtime runtime_;
};

TEST_F(GateOnHome, TheStoreLinkOpensOnlyAfterTheRightAnswer) {
  ASSERT_FALSE(active(kPanel));
  tap("MainMenu.RateBtnClicked");
  ASSERT_TRUE(active(kPanel));
  EXPECT_EQ(gate().link(), kStorePage);
  EXPECT_TRUE(device().openedURLs().empty());
  // The question is in words, its factors from 3 to 9.
  bool matches = false;
  for (int a = ParentalGate::kLowest; a <= ParentalGate::kHighest; ++a)
    for (int b = ParentalGate::kLowest; b <= ParentalGate::kHighest; ++b)
      if (question() == gateQuestion(a, b) && a * b == gate().expected()) matches = true;
  EXPECT_TRUE(matches) << question() << " / " << gate().expected();

  // A wrong answer of the right length opens nothing and asks again.
  typeWrong();
  EXPECT_TRUE(active(kPanel));
  EXPECT_TRUE(active(kAsk));
  EXPECT_EQ(digits(), "?");
  EXPECT_TRUE(device().openedURLs().empty());

  type(gate().expected());
  EXPECT_FALSE(active(kPanel));
  EXPECT_EQ(device().openedURLs(), std::vector<std::string>{kStorePage});
}

TEST_F(GateOnHome, CloseBoxAndBackKeyCloseItAndOpenNothing) {
  tap("MainMenu.RateBtnClicked");
  tap("ParentalGate.Close");
  EXPECT_FALSE(active(kPanel));

  tap("MainMenu.RateBtnClicked");
  ASSERT_TRUE(active(kPanel));
  world().system<InputSystem>()->backKey();
  runtime_.frame();
  EXPECT_FALSE(active(kPanel));
  // The back key ended at the gate: the menu did not open its exit dialog under it.
  EXPECT_FALSE(active("Canvas/ExitPanel"));
  EXPECT_TRUE(device().openedURLs().empty());
  EXPECT_EQ(device().linkRequests().size(), 2u);
}

TEST_F(GateOnHome, ThreeWrongAnswersInARowLockItForAMinuteOfRealTime) {
  tap("MainMenu.RateBtnClicked");
  // A right answer between wrong ones starts the count again.
  typeWrong();
  typeWrong();
  type(gate().expected());
  tap("MainMenu.RateBtnClicked");
  typeWrong();
  typeWrong();
  EXPECT_FALSE(gate().locked());
  typeWrong();
  EXPECT_TRUE(gate().locked());
  EXPECT_TRUE(active(kPanel));
  EXPECT_TRUE(active(kPadlock));
  EXPECT_FALSE(active(kAsk));

  // Every key, the right answer among them, and a touch on the panel answer "not yet": the
  // padlock wiggles, nothing is typed, nothing opens.
  Object* padlock = world().find(kPadlock);
  auto tilt = [&] { return padlock->localRotation().z; };
  auto wiggles = [&](const std::function<void()>& touch) {
    for (int i = 0; i < 20; ++i) runtime_.frame();  // the last wiggle is over
    touch();
    return tilt() != 0;
  };
  EXPECT_TRUE(wiggles([&] { tap("ParentalGate.Key(1)"); }));
  EXPECT_TRUE(wiggles([&] { tapAt({0, -460}); }));  // the box below its keys
  EXPECT_TRUE(wiggles([&] { type(gate().expected()); }));
  EXPECT_TRUE(active(kPanel));
  EXPECT_EQ(device().openedURLs(), std::vector<std::string>{kStorePage});  // the first pass

  // Closing and asking again within the minute meets the padlock again; the minute runs in
  // real time, so a paused level does not hold it.
  tap("ParentalGate.Close");
  tap("MainMenu.RateBtnClicked");
  EXPECT_TRUE(active(kPadlock));
  world().setTimeScale(0);
  const double lockedAt = world().time().unscaledTime;
  while (world().time().unscaledTime < lockedAt + ParentalGate::kLockSeconds - 2) runtime_.frame();
  EXPECT_TRUE(gate().locked());
  for (int i = 0; i < 4 * 60; ++i) runtime_.frame();
  world().setTimeScale(1);
  EXPECT_FALSE(gate().locked());
  EXPECT_TRUE(active(kAsk));
  EXPECT_FALSE(active(kPadlock));
  type(gate().expected());
  EXPECT_FALSE(active(kPanel));
  EXPECT_EQ(device().openedURLs(), (std::vector<std::string>{kStorePage, kStorePage}));
}

// The questions come from the launch seed: a child who watched once meets others next time.
TEST(GateQuestions, TheFirstQuestionFollowsTheLaunchSeed) {
  auto firstQuestion = [](std::uint64_t seed) {
    EngineConfig config = GateOnHome::config();
    config.launchSeed = seed;
    resetShellStatics();
    Runtime runtime(config);
    EXPECT_TRUE(runtime.boot(0));
    runtime.frame();
    runtime.world().system<Device>()->openLinkOut("https://example.org/");
    return ParentalGate::instance->link() + " " +
           runtime.world()
               .find(std::string(kPanel) + "/Box/Face/Ask/Question")
               ->getComponent<Text>()
               ->text();
  };
  EXPECT_EQ(firstQuestion(5), firstQuestion(5)) << "--seed fixes them";
  std::set<std::string> firsts;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) firsts.insert(firstQuestion(seed));
  EXPECT_GE(firsts.size(), 8u) << "twelve launches, mostly different first questions";
}

TEST_F(GateOnHome, TheRatePromptShowsOnlyBehindTheGateAndAFailedGateDecidesNothing) {
  auto* prompt = world().system<RatePrompt>();
  ASSERT_NE(prompt, nullptr);
  prompt->settings() =
      RatePromptSettings{.minLaunches = 0, .minDays = 0, .minEvents = 0, .remindAfterDays = 0};
  auto decision = [&] { return prompt->state().getInt(RatePrompt::kDecision); };

  // Asked to show, it shows the gate; closing the gate shows nothing and decides nothing.
  ASSERT_TRUE(prompt->showIfConditionsMet());
  EXPECT_FALSE(prompt->isShowing());
  EXPECT_TRUE(active(kPanel));
  EXPECT_EQ(gate().link(), "the rate prompt");
  tap("ParentalGate.Close");
  EXPECT_FALSE(prompt->isShowing());
  EXPECT_EQ(decision(), 0);

  // Failed until it locks: still nothing shown, nothing decided.
  ASSERT_TRUE(prompt->showIfConditionsMet());
  for (int i = 0; i < ParentalGate::kWrongBeforeLock; ++i) typeWrong();
  EXPECT_TRUE(gate().locked());
  tap("ParentalGate.Close");
  EXPECT_FALSE(prompt->isShowing());
  EXPECT_EQ(decision(), 0);
  EXPECT_EQ(prompt->timesShown(), 0);

  // Passed: the dialog shows, and "Rate now" opens the store page at once (no second gate).
  for (int i = 0; i < (ParentalGate::kLockSeconds + 1) * 60; ++i) runtime_.frame();
  ASSERT_TRUE(prompt->showIfConditionsMet());
  type(gate().expected());
  EXPECT_TRUE(prompt->isShowing());
  EXPECT_FALSE(gate().isOpen());
  const std::size_t links = device().linkRequests().size();
  prompt->choose(RateChoice::Rate);
  EXPECT_EQ(device().openedURLs(), std::vector<std::string>{prompt->settings().storeUrl});
  EXPECT_EQ(device().linkRequests().size(), links);
  EXPECT_EQ(decision(), 1);
}

TEST_F(GateOnHome, TheGateTakesThePressesOverTheRatePromptAndRateUsGoesThroughIt) {
  auto* prompt = world().system<RatePrompt>();
  prompt->settings() = RatePromptSettings{.minLaunches = 0, .minDays = 0, .minEvents = 0};
  ASSERT_TRUE(prompt->showIfConditionsMet());
  type(gate().expected());
  ASSERT_TRUE(prompt->isShowing());
  // Over the open dialog the gate takes the presses: a key where the dialog lies types.
  device().openLinkOut("https://example.org/");
  runtime_.frame();
  tap("ParentalGate.Close");
  EXPECT_TRUE(prompt->isShowing());
  EXPECT_FALSE(gate().isOpen());

  AdsNetwork::instance->RateUs();
  EXPECT_TRUE(gate().isOpen());
  EXPECT_EQ(gate().link(), "market://details?id=com.brindlecove.hearthwood");
}

TEST_F(GateOnHome, TheBackKeyClosesTheRatePromptNotTheMenu) {
  auto* prompt = world().system<RatePrompt>();
  prompt->settings() = RatePromptSettings{.minLaunches = 0, .minDays = 0, .minEvents = 0};
  ASSERT_TRUE(prompt->showIfConditionsMet());
  type(gate().expected());
  ASSERT_TRUE(prompt->isShowing());
  world().system<InputSystem>()->backKey();
  runtime_.frame();
  EXPECT_FALSE(prompt->isShowing());
  EXPECT_FALSE(active("Canvas/ExitPanel"));
  EXPECT_EQ(prompt->state().getInt(RatePrompt::kDecision), 0);  // "Later": it may come back
}

// A run may start at any scene (--scene N): each places the gate, or its links are refused.
TEST(GateInEveryScene, EverySceneOfTheBuildListSetsTheGateOnTheDevice) {
  std::map<int, std::string> scenes;
  {
    Runtime lister(GateOnHome::config());
    ASSERT_TRUE(lister.scenes().readBuildList().empty());
    scenes = lister.scenes().buildList();
  }
  for (const auto& [index, file] : scenes) {
    resetShellStatics();
    Runtime runtime(GateOnHome::config());
    ASSERT_TRUE(runtime.boot(index)) << file;
    runtime.frame();
    auto* device = runtime.world().system<Device>();
    EXPECT_NE(device->linkGate(), nullptr) << "scenes/" << file << " places no ParentalGate";
  }
}

}  // namespace
}  // namespace hw
