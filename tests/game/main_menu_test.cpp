// The main menu on a fixture home: its start (native ad off, screen on, one touch, faces,
// rate prompt), the back key with its panels and the privacy block, the scale-in, the flag
// that outlives the scene, the toggles whose click comes last, play, and the links.
#include "game/shell/main_menu.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/services/rate_prompt.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/ads/ads_network.h"
#include "game/shell/loading_scene.h"
#include "support/shell_world.h"
#include "support/test_gate.h"

namespace hw {
namespace {

using test::PlayedSound;

// Tests call menu() to boot the home scene, but anything the start reads has to be put in place
// through world(), device() or store() before that call.
class MainMenuTest : public test::ShellWorld {
 protected:
  // A launch after the first: the privacy panel hides itself and the menu is idle.
  MainMenu& menu() {
    // The value has to be stored before boot, because the panel decides at menu start whether to
    // close itself. On a true first launch it would stay open and block the back key.
    store().setInt("StartPolicy", 100);
    boot(0);
    frames(1);
    // Empties the record of the start's own sounds, the music and a click, so that later
    // comparisons see only what the test itself causes.
    takePlayed();
    return *obj("Menu").getComponent<MainMenu>();
  }
  std::string face(const char* path) { return obj(path).getComponent<Image>()->sprite().name; }
  void backKey() {
    world().system<InputSystem>()->backKey();
    // The frame lets the menu act on the key before the checks run. It also advances the scale-in,
    // so tests that count frames must include it.
    frames(1);
  }
  bool shown(const char* path) { return obj(path).activeInHierarchy(); }
};

TEST_F(MainMenuTest, StartHidesTheNativeAdKeepsTheScreenOnAndAsksForTheRatePrompt) {
  RatePrompt& prompt = *world().system<RatePrompt>();
  // Limits of 1 launch, 0 days and 0 events are already met on a first launch. They are lowered
  // before menu() because the menu asks for the prompt as it starts.
  prompt.settings().minLaunches = 1;
  prompt.settings().minDays = 0;
  prompt.settings().minEvents = 0;
  test::TestGate gate;  // the fixture home places no parental gate
  device().setLinkGate(&gate);
  menu();
  EXPECT_FALSE(AdsNetwork::instance->nativeAdCanvas->enabled());
  EXPECT_EQ(device().sleepTimeout(), Device::kNeverSleep);
  EXPECT_FALSE(world().system<InputSystem>()->multiTouchEnabled());
  // The package's own conditions hold here: it asks the gate, and shows once it is passed.
  EXPECT_EQ(gate.asked, std::vector<std::string>{"the rate prompt"});
  EXPECT_FALSE(prompt.isShowing());
  gate.pass();
  EXPECT_TRUE(prompt.isShowing());
  // The gate is a local of this test, so the device must let go of it before it is destroyed.
  device().setLinkGate(nullptr);
  EXPECT_EQ(face("Canvas/Music"), "on");
  EXPECT_EQ(face("Canvas/Sound"), "on");
}

TEST_F(MainMenuTest, RatePromptIsLeftToItsOwnConditions) {
  menu();
  EXPECT_FALSE(world().system<RatePrompt>()->isShowing()) << "the first launch is too early";
}

TEST_F(MainMenuTest, FacesOnReturnReadTheRealStateOfTheSoundPlayer) {
  menu();
  go(2);
  // The player is changed directly, away from the menu, and keeps its state across the scene
  // change. The faces can only come out "off" if the new menu reads the player.
  player().BgController(false);
  player().isSoundMute = true;
  go(0);
  frames(1);
  EXPECT_EQ(face("Canvas/Music"), "off");
  EXPECT_EQ(face("Canvas/Sound"), "off");
  obj("Menu").getComponent<MainMenu>()->SoundMusicBtnClicked(1);
  EXPECT_TRUE(playing("Music")) << "one press starts it";
  EXPECT_EQ(face("Canvas/Music"), "on");
}

TEST_F(MainMenuTest, BackKeyOpensTheExitDialogWithTheScaleInAndASecondOneCloses) {
  menu();
  backKey();
  EXPECT_TRUE(MainMenu::isActivePanel);
  EXPECT_TRUE(shown("Canvas/ExitPanel"));
  EXPECT_FALSE(shown("Canvas/SettingPanel"));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  Object& box = obj("Canvas/ExitPanel/Box");
  // InOutBack dips below zero first, passes half at half time, lands on 1.
  frames(2);
  EXPECT_LT(box.localScale().y, 0);
  EXPECT_EQ(box.localScale().x, 1);
  EXPECT_EQ(box.localScale().z, 0) << "the third component is 0 too";
  // The frame inside backKey(), the 2 above and these 12 make 15, which is 0.25 s at 60 frames a
  // second.
  frames(12);  // 15 frames in: half of 0.5 s
  EXPECT_NEAR(box.localScale().y, 0.5, 0.01);
  // 31 frames in all, about 0.52 s, just past the end of the tween.
  frames(16);
  EXPECT_FLOAT_EQ(box.localScale().y, 1);

  backKey();
  EXPECT_FALSE(MainMenu::isActivePanel);
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
}

TEST_F(MainMenuTest, SettingsButtonScalesItsBoxInFromZeroHeight) {
  MainMenu& m = menu();
  // Without this, the zero height checked below could be left from the fixture instead of being
  // set by the click.
  obj("Canvas/SettingPanel/Box").setLocalScale({1, 1, 1});  // left full by an earlier opening
  m.SettingBtnClicked();
  EXPECT_TRUE(MainMenu::isActivePanel);
  EXPECT_TRUE(shown("Canvas/SettingPanel"));
  Object& box = obj("Canvas/SettingPanel/Box");
  // No frame has run since the click, so the height is reset within the call itself.
  EXPECT_EQ(box.localScale().y, 0);
  seconds(0.6);
  EXPECT_FLOAT_EQ(box.localScale().y, 1);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  backKey();
  EXPECT_FALSE(shown("Canvas/SettingPanel")) << "the back key closes it too";
}

TEST_F(MainMenuTest, BackKeyDoesNothingWhileThePrivacyPanelIsShown) {
  MainMenu& m = menu();
  m.PolicyBtnClicked();
  takePlayed();
  backKey();
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  EXPECT_FALSE(MainMenu::isActivePanel);
  EXPECT_TRUE(takePlayed().empty());
  // Calling the handler directly opens a panel, so the next back key tests the closing branch as
  // well as the opening one.
  m.SettingBtnClicked();  // (under the privacy panel)
  backKey();
  EXPECT_TRUE(shown("Canvas/SettingPanel")) << "not even closing an open panel";
}

TEST_F(MainMenuTest, FlagLeftSetWhenLeavingMakesTheFirstBackKeyAtHomeClose) {
  MainMenu& m = menu();
  m.SettingBtnClicked();
  // Play leaves isActivePanel set, and being static it survives both scene changes. The back key
  // chooses by that flag, not by what is visible.
  m.PlayBtnClicked();
  go(2);
  go(0);
  frames(1);
  EXPECT_FALSE(shown("Canvas/SettingPanel")) << "a new home scene";
  takePlayed();
  backKey();
  EXPECT_FALSE(shown("Canvas/ExitPanel")) << "ClosePanels, not the exit dialog";
  EXPECT_FALSE(MainMenu::isActivePanel);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  backKey();
  EXPECT_TRUE(shown("Canvas/ExitPanel"));
}

TEST_F(MainMenuTest, EffectsToggleClicksLastSoMutingIsSilentAndStopsNothing) {
  MainMenu& m = menu();
  // An effect already sounding shows that muting blocks only new plays.
  player().Play("Saw");
  takePlayed();
  m.SoundMusicBtnClicked(2);
  EXPECT_TRUE(player().isSoundMute);
  EXPECT_EQ(face("Canvas/Sound"), "off");
  EXPECT_TRUE(takePlayed().empty()) << "the click comes after muting";
  EXPECT_TRUE(playing("Saw")) << "the menu does not stop what plays";
  // Here the mute is lifted before the click, so the same order now makes it audible.
  m.SoundMusicBtnClicked(2);
  EXPECT_FALSE(player().isSoundMute);
  EXPECT_EQ(face("Canvas/Sound"), "on");
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
}

TEST_F(MainMenuTest, MusicToggleAndOtherIndices) {
  MainMenu& m = menu();
  m.SoundMusicBtnClicked(1);
  EXPECT_FALSE(playing("Music"));
  EXPECT_EQ(face("Canvas/Music"), "off");
  m.SoundMusicBtnClicked(1);
  EXPECT_TRUE(playing("Music"));
  EXPECT_EQ(face("Canvas/Music"), "on");
  takePlayed();
  // Index 1 is the music and 2 the effects; 0 and 7 match neither, so each only clicks.
  m.SoundMusicBtnClicked(0);
  m.SoundMusicBtnClicked(7);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>(2, {"Clicked", 1})));
  EXPECT_TRUE(playing("Music"));
  EXPECT_FALSE(player().isSoundMute);
}

TEST_F(MainMenuTest, PlayGoesToSceneTwoThroughTheLoadingScreen) {
  MainMenu& m = menu();
  m.PlayBtnClicked();
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  // The target, 2, is kept in sceneInd while the scene actually requested is 1, the loading
  // screen. No frame has run, so the change is still pending.
  EXPECT_EQ(LoadingScene::sceneInd, 2);
  EXPECT_EQ(world().pendingScene(), 1);
}

TEST_F(MainMenuTest, LinkPolicyAndExitButtons) {
  MainMenu& m = menu();
  m.RateBtnClicked();
  EXPECT_EQ(device().linkRequests(),
            (std::vector<std::string>{
                "https://store.example/store/apps/details?id=com.brindlecove.spice.wagon"}));
  m.PolicyBtnClicked();
  EXPECT_TRUE(shown("Canvas/PrivacyPanel"));
  // Nothing was drained in between, so one click belongs to the rate button and one to the policy
  // button.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}, {"Clicked", 1}}));
  m.ExitPanelWorking();
  takePlayed();
  m.ExitNoBtn();
  EXPECT_FALSE(shown("Canvas/ExitPanel"));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  EXPECT_EQ(device().quitCalls(), 0);
  m.ExitYesBtn();
  EXPECT_EQ(device().quitCalls(), 1);
}

}  // namespace
}  // namespace hw
