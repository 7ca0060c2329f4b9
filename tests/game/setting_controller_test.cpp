// The in-level settings controller on a fixture level: pause and resume by time scale and
// listener volume in the documented orders (which decide whether a click is heard), toggles,
// home, play, the back key, the store link and the looping sounds kept and restarted.
#include "game/shell/setting_controller.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/input/input_system.h"
#include "engine/ui/image.h"
#include "game/shell/loading_scene.h"
#include "support/shell_world.h"

namespace hw {
namespace {

using test::PlayedSound;

// Calls the controller's handlers in a level and checks time scale, listener volume, faces and
// sounds. A PlayedSound carries the volume it was heard at, so a click at 0 or at 1 tells whether
// it came while the listener was silent, and with that the order of steps inside a handler.
// level() empties the sound list, and later takePlayed() calls split it step by step.
// SettingController::isActivePanel is static and outlives the scene, so a level can start with it
// set.
class SettingControllerTest : public test::ShellWorld {
 protected:
  // Home first (it creates the sound player), then the level.
  SettingController& level() {
    boot(0);
    go(2);
    takePlayed();
    return *obj("Settings").getComponent<SettingController>();
  }
  float listener() { return world().system<Audio>()->listenerVolume(); }
  float timeScale() { return world().time().timeScale; }
  std::string face(const char* path) { return obj(path).getComponent<Image>()->sprite().name; }
  // The frame handles the key even during a pause: a time scale of 0 stops game time, not the
  // input.
  void backKey() {
    world().system<InputSystem>()->backKey();
    frames(1);
  }
};

// The first two fields are the sound player's state before the level loads, the others the sprite
// names expected from it. The table holds all four combinations, which shows that neither face
// depends on the other setting.
struct FacesCase {
  bool musicOn, muted;
  const char *musicFace, *soundFace;
};

class SettingControllerFaces : public SettingControllerTest,
                               public testing::WithParamInterface<FacesCase> {};

TEST_P(SettingControllerFaces, StartShowsTheSoundPlayersStateAndKeepsTheScreenOn) {
  const FacesCase& c = GetParam();
  boot(0);
  // Set at home, before the level loads, because the controller reads the player when it starts.
  player().BgController(c.musicOn);
  player().isSoundMute = c.muted;
  go(2);
  frames(1);
  EXPECT_EQ(face("Canvas/SettingPanel/Music"), c.musicFace);
  EXPECT_EQ(face("Canvas/SettingPanel/Sound"), c.soundFace);
  EXPECT_EQ(device().sleepTimeout(), Device::kNeverSleep);
  EXPECT_FALSE(world().system<InputSystem>()->multiTouchEnabled());
}

INSTANTIATE_TEST_SUITE_P(Table, SettingControllerFaces,
                         testing::Values(FacesCase{true, false, "on", "on"},
                                         FacesCase{false, false, "off", "on"},
                                         FacesCase{true, true, "on", "off"},
                                         FacesCase{false, true, "off", "off"}));

TEST_F(SettingControllerTest, PauseSilencesBeforeTheClickAndResumeClicksBeforeTheSound) {
  SettingController& s = level();
  s.SettingBtnClicked();
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(listener(), 0);
  EXPECT_TRUE(SettingController::isActivePanel);
  EXPECT_TRUE(obj("Canvas/SettingPanel").activeSelf());
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 0}})) << "the click is silent";

  // Resuming is not the reverse of pausing: the click comes first, still at volume 0, and the
  // listener returns to 1 after it. With the volume restored first, the list would show
  // {"Clicked", 1}.
  s.ClosePanels();
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 0}}))
      << "played before the volume comes back";
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(listener(), 1);
  EXPECT_FALSE(SettingController::isActivePanel);
  EXPECT_FALSE(obj("Canvas/SettingPanel").activeSelf());
}

TEST_F(SettingControllerTest, ExitNoClicksTwiceBothWhileStillSilent) {
  SettingController& s = level();
  s.SettingBtnClicked();
  takePlayed();
  s.ExitNoBtn();
  // One click more than ClosePanels() gives, and both at 0, so the volume comes back after the
  // second.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 0}, {"Clicked", 0}}));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(listener(), 1);
  EXPECT_FALSE(obj("Canvas/SettingPanel").activeSelf());
}

TEST_F(SettingControllerTest, HomeRestoresTimeAndSoundAndGoesHomeThroughTheLoadingScreen) {
  SettingController& s = level();
  s.SettingBtnClicked();
  takePlayed();
  // Any value but 0 would do here; it makes sure that the 0 checked below was written by Home().
  LoadingScene::sceneInd = 7;
  s.Home();
  // The opposite order to ClosePanels(): the listener is back at 1 before the click is played.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}})) << "heard: volume first";
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(listener(), 1);
  EXPECT_EQ(LoadingScene::sceneInd, 0);
  EXPECT_EQ(world().pendingScene(), 1);
  EXPECT_TRUE(SettingController::isActivePanel) << "home leaves the flag as it was";
}

TEST_F(SettingControllerTest, FlagLeftSetByHomeMakesTheNextLevelsFirstBackKeyClose) {
  SettingController& s = level();
  s.SettingBtnClicked();
  s.Home();
  go(2);  // a later level with the same controller
  takePlayed();
  // The flag is still true from the level before, so the key closes although this level has opened
  // nothing. The click is heard at 1 because Home() had restored the volume.
  backKey();
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  EXPECT_FALSE(SettingController::isActivePanel);
  EXPECT_EQ(timeScale(), 1);
  backKey();
  EXPECT_TRUE(takePlayed().empty()) << "closed now: the back key does nothing in a level";
}

// The panelOpen and privacyShown fields set up the level, and closes says whether the back key is
// expected to act on it.
struct BackCase {
  const char* what;
  bool panelOpen, privacyShown, closes;
};

class SettingControllerBack : public SettingControllerTest,
                              public testing::WithParamInterface<BackCase> {};

TEST_P(SettingControllerBack, BackKeyClosesAnOpenPanelUnlessThePrivacyPanelIsShown) {
  const BackCase& c = GetParam();
  SettingController& s = level();
  if (c.panelOpen) s.SettingBtnClicked();
  // Switched on directly and not through the policy button, so the case depends on the panel's
  // visibility alone.
  if (c.privacyShown) obj("Canvas/PrivacyPanel").setActive(true);
  backKey();
  // Still open only if it was open and the key did not close it. Flag, panel and pause must agree:
  // with the privacy panel over an open one, all three stay and the time scale remains 0.
  EXPECT_EQ(SettingController::isActivePanel, c.panelOpen && !c.closes) << c.what;
  EXPECT_EQ(obj("Canvas/SettingPanel").activeSelf(), c.panelOpen && !c.closes) << c.what;
  EXPECT_EQ(timeScale(), c.panelOpen && !c.closes ? 0 : 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, SettingControllerBack,
                         testing::Values(BackCase{"open panel", true, false, true},
                                         BackCase{"open panel, privacy shown", true, true, false},
                                         BackCase{"nothing open", false, false, false},
                                         BackCase{"privacy shown only", false, true, false}));

TEST_F(SettingControllerTest, MutingStopsThePlayingEffectsAndUnmutingStartsNothing) {
  SettingController& s = level();
  player().Play("Saw");
  player().Play("Car");
  takePlayed();
  // Here the click comes before the change, unlike in the main menu: it is heard when muting and
  // lost when unmuting.
  s.SoundMusicBtnClicked(2);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}})) << "clicked first: heard";
  EXPECT_TRUE(player().isSoundMute);
  EXPECT_FALSE(playing("Saw"));
  EXPECT_FALSE(playing("Car"));
  EXPECT_TRUE(playing("Music")) << "the music goes on";
  EXPECT_EQ(face("Canvas/SettingPanel/Sound"), "off");

  s.SoundMusicBtnClicked(2);
  EXPECT_TRUE(takePlayed().empty()) << "the click came while still muted";
  EXPECT_FALSE(player().isSoundMute);
  // Muting stopped the source and did not pause it, so Saw has to be played again by whoever wants
  // it.
  EXPECT_FALSE(playing("Saw"));
  EXPECT_EQ(face("Canvas/SettingPanel/Sound"), "on");
}

TEST_F(SettingControllerTest, MusicToggleFollowsTheMusicSourceAndOtherIndicesOnlyClick) {
  SettingController& s = level();
  s.SoundMusicBtnClicked(1);
  EXPECT_FALSE(playing("Music"));
  EXPECT_EQ(face("Canvas/SettingPanel/Music"), "off");
  s.SoundMusicBtnClicked(1);
  EXPECT_TRUE(playing("Music"));
  EXPECT_EQ(face("Canvas/SettingPanel/Music"), "on");
  takePlayed();

  // An effect left running shows that the other indices do not stop effects as 2 does.
  player().Play("Saw");
  takePlayed();
  // Zero, one above the known indices and a negative one: all are accepted, and each gives just
  // the click.
  for (int ind : {0, 3, -1}) s.SoundMusicBtnClicked(ind);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>(3, {"Clicked", 1})));
  EXPECT_TRUE(playing("Saw"));
  EXPECT_TRUE(playing("Music"));
  EXPECT_FALSE(player().isSoundMute);
}

TEST_F(SettingControllerTest, LoopSoundsAreKeptEveryTimeAndAllRestartedInTableOrder) {
  SettingController& s = level();
  player().Play("Saw");  // Car loops too but is not playing
  s.ActiveLoopSound();
  // The second call appends to the list and does not replace it, and it takes looping sources
  // whether or not they play: Saw is already stopped by now and is stored again. Three sources
  // twice make six entries.
  s.ActiveLoopSound();
  ASSERT_EQ(s.activeLoopSound.size(), 6u) << "Music, Saw, Car, twice";
  EXPECT_EQ(s.activeLoopSound[0].get(), &source("Music"));
  EXPECT_EQ(s.activeLoopSound[1].get(), &source("Saw"));
  EXPECT_EQ(s.activeLoopSound[2].get(), &source("Car"));
  EXPECT_FALSE(playing("Saw"));
  EXPECT_TRUE(playing("Music")) << "storing stops only the effects";

  // Shows that resuming goes by the stored list, not by the current music setting.
  player().BgController(false);  // the player switched the music off meanwhile
  takePlayed();
  s.ResumeLoopSound();
  // One start for each stored entry, in stored order, so each source appears twice. The listener
  // is at 1, so the volumes are those of the sources themselves.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Music", 0.5f},
                                                    {"Saw", 0.6f},
                                                    {"Car", 0.7f},
                                                    {"Music", 0.5f},
                                                    {"Saw", 0.6f},
                                                    {"Car", 0.7f}}));
  EXPECT_TRUE(playing("Car")) << "a loop that was silent is started too";
  EXPECT_TRUE(playing("Music")) << "and the music restarts though it was switched off";
  EXPECT_EQ(s.activeLoopSound.size(), 6u) << "never cleared";
}

TEST_F(SettingControllerTest, PlayLeavesThePauseInPlace) {
  SettingController& s = level();
  s.SettingBtnClicked();
  takePlayed();
  s.PlayBtnClicked();
  // Silent because the listener is still at 0 from the pause; the sound is "Collide", not the
  // usual click.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Collide", 0}}));
  EXPECT_EQ(LoadingScene::sceneInd, 2);
  EXPECT_EQ(world().pendingScene(), 1);
  // Unlike Home(), this handler touches neither value, so the pause is still in force when the
  // load is requested.
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(listener(), 0);
}

TEST_F(SettingControllerTest, LinkPolicyAndExitButtons) {
  SettingController& s = level();
  s.RateBtnClicked();
  EXPECT_EQ(device().linkRequests(),
            (std::vector<std::string>{"https://store.example/store/apps/details?id="
                                      "com.brindlecove.blaze.rescue"}));
  s.PolicyBtnClicked();
  EXPECT_TRUE(obj("Canvas/PrivacyPanel").activeSelf());
  // One click from the rate button and one from the policy button, both heard since nothing has
  // paused the level.
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}, {"Clicked", 1}}));
  EXPECT_EQ(device().quitCalls(), 0);
  s.ExitYesBtn();
  EXPECT_EQ(device().quitCalls(), 1);
}

}  // namespace
}  // namespace hw
