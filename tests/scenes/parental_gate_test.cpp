// The parental gate (ParentalGate in scenes/templates/managers.yaml) on the real home scene:
// every link out stops at it and opens only after the right answer; it sits over the rate
// dialog and takes the back key before the menu.
#include "game/shell/parental_gate.h"

#include <gtest/gtest.h>

#include <map>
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

  Runtime runtime_;
};

TEST_F(GateOnHome, TheStoreLinkOpensOnlyAfterTheRightAnswer) {
  const std::string panel = "ParentalGate/GateCanvas/Panel";
  ASSERT_FALSE(active(panel));
  tap("MainMenu.RateBtnClicked");
  ASSERT_TRUE(active(panel));
  EXPECT_EQ(gate().link(), kStorePage);
  EXPECT_TRUE(device().openedURLs().empty());
  // The question is in words, its factors from 3 to 9.
  const std::string q = world().find(panel + "/Box/Question")->getComponent<Text>()->text();
  bool matches = false;
  for (int a = ParentalGate::kLowest; a <= ParentalGate::kHighest; ++a)
    for (int b = ParentalGate::kLowest; b <= ParentalGate::kHighest; ++b)
      if (q == gateQuestion(a, b) && a * b == gate().expected()) matches = true;
  EXPECT_TRUE(matches) << q << " / " << gate().expected();

  // A wrong answer of the right length closes the gate; nothing opens.
  type(gate().expected() == 99 ? 98 : gate().expected() + 1);
  EXPECT_FALSE(active(panel));
  EXPECT_TRUE(device().openedURLs().empty());

  tap("MainMenu.RateBtnClicked");
  type(gate().expected());
  EXPECT_FALSE(active(panel));
  EXPECT_EQ(device().openedURLs(), std::vector<std::string>{kStorePage});
}

TEST_F(GateOnHome, CloseBoxAndBackKeyCloseItAndOpenNothing) {
  const std::string panel = "ParentalGate/GateCanvas/Panel";
  tap("MainMenu.RateBtnClicked");
  tap("ParentalGate.Close");
  EXPECT_FALSE(active(panel));

  tap("MainMenu.RateBtnClicked");
  ASSERT_TRUE(active(panel));
  world().system<InputSystem>()->backKey();
  runtime_.frame();
  EXPECT_FALSE(active(panel));
  // The back key ended at the gate: the menu did not open its exit dialog under it.
  EXPECT_FALSE(active("Canvas/ExitPanel"));
  EXPECT_TRUE(device().openedURLs().empty());
  EXPECT_EQ(device().linkRequests().size(), 2u);
}

TEST_F(GateOnHome, TheRatePromptsAcceptAndRateUsGoThroughTheGate) {
  auto* prompt = world().system<RatePrompt>();
  ASSERT_NE(prompt, nullptr);
  prompt->settings() = RatePromptSettings{.minLaunches = 0, .minDays = 0, .minEvents = 0};
  ASSERT_TRUE(prompt->showIfConditionsMet());
  // Over the open dialog the gate takes the presses: a key where the dialog lies types.
  gate().ask("https://example.org/");
  runtime_.frame();
  tap("ParentalGate.Close");
  EXPECT_TRUE(prompt->isShowing());
  EXPECT_FALSE(gate().isOpen());

  prompt->choose(RateChoice::Rate);
  EXPECT_TRUE(gate().isOpen());
  EXPECT_EQ(gate().link(), prompt->settings().storeUrl);
  type(gate().expected());
  EXPECT_EQ(device().openedURLs(), std::vector<std::string>{prompt->settings().storeUrl});

  AdsNetwork::instance->RateUs();
  EXPECT_TRUE(gate().isOpen());
  EXPECT_EQ(gate().link(), "market://details?id=com.brindlecove.hearthwood");
}

TEST_F(GateOnHome, TheBackKeyClosesTheRatePromptNotTheMenu) {
  auto* prompt = world().system<RatePrompt>();
  prompt->settings() = RatePromptSettings{.minLaunches = 0, .minDays = 0, .minEvents = 0};
  ASSERT_TRUE(prompt->showIfConditionsMet());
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
