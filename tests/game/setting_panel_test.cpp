// The pause panel component on a fixture level: faces set every time the panel appears,
// pause and resume, the music that keeps playing through pauses, home, and the toggles
// whose click comes last.
#include "game/shell/setting_panel.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/ui/image.h"
#include "game/shell/loading_scene.h"
#include "support/shell_world.h"

namespace hw {
namespace {

using test::PlayedSound;

// Runs the pause panel inside a booted level and checks what it does to the clock, the listener
// volume, the sound player and its own four images. Each test gets the panel from level(), calls
// the panel's methods directly, and reads the results back through faces(), listener(),
// timeScale() and takePlayed(). takePlayed() also empties the record of played sounds, so a test
// calls it before the step whose sounds it wants to check alone.
class SettingPanelTest : public test::ShellWorld {
 protected:
  SettingPanel& level() {
    boot(0);
    go(3);
    // Drops whatever sounds booting and entering the level made, so that a later takePlayed()
    // holds only what the test caused.
    takePlayed();
    return *obj("Canvas/PausePanel").getComponent<SettingPanel>();
  }
  float listener() { return world().system<Audio>()->listenerVolume(); }
  float timeScale() { return world().time().timeScale; }
  // Music icon, music caption, sound icon, sound caption.
  std::vector<std::string> faces() {
    std::vector<std::string> out;
    for (const char* p : {"MusicIcon", "MusicText", "SoundIcon", "SoundText"})
      out.push_back(
          obj(std::string("Canvas/PausePanel/") + p).getComponent<Image>()->sprite().name);
    return out;
  }
};

using Faces = std::vector<std::string>;

// faces lists sprite names in the order faces() returns them: music icon, music caption, sound
// icon, sound caption.
struct PanelFacesCase {
  bool musicOn, muted;
  Faces faces;
};

class SettingPanelFaces : public SettingPanelTest,
                          public testing::WithParamInterface<PanelFacesCase> {};

// The panel is shown and closed once before the settings change. A panel that read the player only
// on its first showing would pass without that step.
TEST_P(SettingPanelFaces, EveryShowingReadsTheSoundPlayer) {
  const PanelFacesCase& c = GetParam();
  SettingPanel& p = level();
  p.ActivatePanel();
  p.ClosePanel();
  // Changed while hidden: the next showing must see it.
  player().BgController(c.musicOn);
  // Set on the player itself and not through the panel's toggle, so nothing but the next showing
  // can bring the sound faces up to date.
  player().isSoundMute = c.muted;
  p.ActivatePanel();
  EXPECT_EQ(faces(), c.faces);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingPanelFaces,
    testing::Values(PanelFacesCase{true, false, {"music_on", "on", "sound_on", "on"}},
                    PanelFacesCase{false, false, {"music_off", "off", "sound_on", "on"}},
                    PanelFacesCase{true, true, {"music_on", "on", "sound_off", "off"}},
                    PanelFacesCase{false, true, {"music_off", "off", "sound_off", "off"}}));

TEST_F(SettingPanelTest, PauseKeepsTheMusicHeardForTheRestOfTheRun) {
  SettingPanel& p = level();
  p.ActivatePanel();
  EXPECT_TRUE(obj("Canvas/PausePanel").activeSelf());
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(listener(), 0);
  // The listener is at 0 here, so 0.5 can be heard only because the source skips the listener
  // volume.
  EXPECT_FLOAT_EQ(source("Music").effectiveVolume(), 0.5f) << "the music ignores the pause";
  EXPECT_FLOAT_EQ(source("Clicked").effectiveVolume(), 0) << "effects do not";
  p.ClosePanel();
  EXPECT_FALSE(obj("Canvas/PausePanel").activeSelf());
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(listener(), 1);
  EXPECT_TRUE(source("Music").ignoreListenerVolume) << "never undone";
  EXPECT_TRUE(takePlayed().empty()) << "showing and hiding make no sound";
}

TEST_F(SettingPanelTest, LoadMainRestoresAndGoesHomeSilently) {
  SettingPanel& p = level();
  p.ActivatePanel();
  // Called with the panel still open: LoadMain has to put back the time scale and the listener
  // volume itself, as ClosePanel never runs.
  p.LoadMain();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(listener(), 1);
  EXPECT_EQ(LoadingScene::sceneInd, 0);
  // The scene change is only pending at this point, since no frame has run after the call.
  EXPECT_EQ(world().pendingScene(), 1);
  EXPECT_TRUE(takePlayed().empty());
}

TEST_F(SettingPanelTest, SoundToggleStopsEffectsWhenMutingAndClicksLast) {
  SettingPanel& p = level();
  p.ActivatePanel();
  p.ClosePanel();
  player().Play("Saw");
  takePlayed();
  // Index 2 is the sound toggle and 1 the music toggle. The panel is hidden during the press, yet
  // its faces must follow.
  p.SoundMusicBtnClicked(2);
  EXPECT_TRUE(player().isSoundMute);
  EXPECT_FALSE(playing("Saw"));
  EXPECT_TRUE(playing("Music"));
  EXPECT_EQ(faces(), (Faces{"music_on", "on", "sound_off", "off"}));
  EXPECT_TRUE(takePlayed().empty()) << "the click comes after muting: silent";

  p.SoundMusicBtnClicked(2);
  EXPECT_FALSE(player().isSoundMute);
  EXPECT_EQ(faces(), (Faces{"music_on", "on", "sound_on", "on"}));
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}})) << "heard once unmuted";
  EXPECT_FALSE(playing("Saw")) << "unmuting starts nothing";
}

TEST_F(SettingPanelTest, MusicToggleAndOtherIndices) {
  SettingPanel& p = level();
  p.ActivatePanel();
  p.ClosePanel();
  p.SoundMusicBtnClicked(1);
  EXPECT_FALSE(playing("Music"));
  EXPECT_EQ(faces(), (Faces{"music_off", "off", "sound_on", "on"}));
  p.SoundMusicBtnClicked(1);
  EXPECT_TRUE(playing("Music"));
  EXPECT_EQ(faces(), (Faces{"music_on", "on", "sound_on", "on"}));
  takePlayed();
  // An index that belongs to neither toggle changes no face but still clicks. The clicks of the
  // two music presses were drained just before, so exactly one is expected.
  p.SoundMusicBtnClicked(5);
  EXPECT_EQ(takePlayed(), (std::vector<PlayedSound>{{"Clicked", 1}}));
  EXPECT_EQ(faces(), (Faces{"music_on", "on", "sound_on", "on"}));
}

}  // namespace
}  // namespace hw
