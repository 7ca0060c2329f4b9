// The two level pause templates (scenes/templates/level_settings.yaml) placed in a small
// level after the real home scene: every button is reachable on screen (nothing covers it)
// and is bound to what its face says.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/store.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/shell/loading_scene.h"
#include "game/shell/setting_controller.h"
#include "game/shell/shell_statics.h"
#include "support/real_scene.h"

namespace hw {
namespace {

// Boots the real home scene, swaps in a small level holding one pause template, and drives that
// template by its buttons' call signatures. Each test starts with level(), then alternates tap(),
// which presses a button and runs a frame, with checks on panels, sprite names, time scale, audio
// and scene index. State carries from one tap to the next, so the order of taps matters: a panel
// has to be open before its buttons can be found.
class LevelPauseTemplates : public testing::Test {
 protected:
  // Statics such as AudioManager::instance outlive a Runtime, so they are cleared here, before
  // level() boots home and fills them again.
  LevelPauseTemplates() : runtime_(test::testConfig()) { resetShellStatics(); }

  // The real home (a later launch), then a level made of the camera and one template.
  void level(const std::string& pauseTemplate) {
    // Stored before the boot, so that home comes up as on a later launch, without its privacy
    // note.
    world().system<Store>()->setInt("StartPolicy", 100);
    ASSERT_TRUE(runtime_.boot(0));
    runtime_.frame();
    const std::string text =
        "name: test_level\n"
        "include: [templates/shell_ui.yaml, templates/level_settings.yaml]\n"
        "objects:\n"
        "  - template: MainCamera\n"
        "  - template: " +
        pauseTemplate + "\n";
    // The template's objects are created inside the batch and become scene 2 at the commit. Index
    // 2 differs from home (0) and from the scene the home buttons lead to (1), so a later check
    // for 1 proves a real change.
    world().beginBatch();
    auto errors = runtime_.scenes().instantiate(world(), "test_level.yaml", text);
    // Reports every template error before the assert below ends the set-up.
    for (auto& e : errors) ADD_FAILURE() << e.text();
    ASSERT_TRUE(errors.empty());
    world().commitScene(2, "test_level");
    runtime_.frame();
  }

  World& world() { return runtime_.world(); }
  AudioManager& player() { return *AudioManager::instance; }
  bool active(const std::string& path) {
    // A path that matches nothing fails the test here as well as returning false, so a mistyped
    // path can't satisfy an EXPECT_FALSE.
    Object* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
  std::string face(const std::string& path) {
    return world().find(path)->getComponent<Image>()->sprite().name;
  }

  // Presses the active button bound to `signature` where it is drawn, as a finger would:
  // it must be the button a press there lands on.
  void tap(const std::string& signature) {
    Button* target = nullptr;
    // Hidden or disabled buttons with the same signature are passed over; if several clickable
    // ones match, the last found is used.
    for (Button* b : world().findComponents<Button>())
      if (b->isClickable() && b->calls(signature)) target = b;
    ASSERT_NE(target, nullptr) << "no active button calls " << signature;
    Graphic* g = target->object().getComponent<Graphic>();
    ASSERT_NE(g, nullptr);
    auto corners = g->worldCorners();
    // Corners 0 and 2 are diagonal, so their midpoint is the centre even of a turned button: (100,
    // 40) and (300, 120) give (200, 80).
    Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    auto hit = world().system<InputSystem>()->targetAt(centre);
    ASSERT_EQ(hit.button, target) << signature << " is covered at its centre";
    // The hit test above has shown that a press would land here, so the click is made directly;
    // the frame then lets its effects show.
    target->click();
    runtime_.frame();
  }

  Runtime runtime_;
};

TEST_F(LevelPauseTemplates, SettingControllerPanelButtons) {
  level("LevelSettings");
  ASSERT_FALSE(active("LevelSettings/SettingPanel"));
  tap("SettingController.SettingBtnClicked");
  EXPECT_TRUE(active("LevelSettings/SettingPanel"));
  EXPECT_EQ(world().time().timeScale, 0);
  EXPECT_EQ(world().system<Audio>()->listenerVolume(), 0);

  // Argument 1 is music and 2 is sound. Both start switched on, so one press of each turns it off.
  tap("SettingController.SoundMusicBtnClicked(1)");
  EXPECT_FALSE(player().sounds[0].source->isPlaying());
  EXPECT_EQ(face("LevelSettings/SettingPanel/Box/Music/Toggle"), "caption_off");
  tap("SettingController.SoundMusicBtnClicked(2)");
  EXPECT_TRUE(player().isSoundMute);
  EXPECT_EQ(face("LevelSettings/SettingPanel/Box/Sound/Toggle"), "caption_off");

  tap("SettingController.RateBtnClicked");
  auto* device = static_cast<RecordingDevice*>(world().system<Device>());
  EXPECT_EQ(device->linkRequests(),
            (std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.brindlecove.blaze.rescue"}));
  // It waits at the parental gate (over the paused panel) until a grown-up answers.
  EXPECT_TRUE(device->openedURLs().empty());
  // The gate lies over the panel, so it has to go before the next tap can pass its hit test.
  tap("ParentalGate.Close");

  tap("SettingController.PolicyBtnClicked");
  EXPECT_TRUE(active("LevelSettings/PrivacyPanel"));
  world().system<InputSystem>()->backKey();
  runtime_.frame();
  EXPECT_TRUE(active("LevelSettings/SettingPanel")) << "the note blocks the back key";
  // This signature names no particular panel; it finds the privacy note's close button because
  // that is clickable now.
  tap("Object.SetActive(false)");
  EXPECT_FALSE(active("LevelSettings/PrivacyPanel"));

  tap("SettingController.ClosePanels");
  EXPECT_FALSE(active("LevelSettings/SettingPanel"));
  EXPECT_EQ(world().time().timeScale, 1);

  tap("SettingController.SettingBtnClicked");
  tap("SettingController.Home");
  // Home goes by way of the loading scene: scene 1 is loaded, with 0 left in sceneInd as the
  // destination.
  EXPECT_EQ(LoadingScene::sceneInd, 0);
  EXPECT_EQ(world().sceneIndex(), 1);
}

TEST_F(LevelPauseTemplates, PausePanelButtons) {
  level("PauseMenu");
  // Music is turned off before the panel opens, so the faces checked below must come from the
  // player's state and not from the authored sprites.
  player().BgController(false);
  tap("SettingPanel.ActivatePanel");
  EXPECT_TRUE(active("PauseMenu/Panel"));
  EXPECT_EQ(world().time().timeScale, 0);
  EXPECT_EQ(face("PauseMenu/Panel/Box/Music/Icon"), "btn_music_off");
  EXPECT_EQ(face("PauseMenu/Panel/Box/Music/Toggle"), "caption_off");
  EXPECT_EQ(face("PauseMenu/Panel/Box/Sound/Icon"), "btn_sound_on");

  tap("SettingPanel.SoundMusicBtnClicked(1)");
  EXPECT_TRUE(player().sounds[0].source->isPlaying());
  EXPECT_EQ(face("PauseMenu/Panel/Box/Music/Icon"), "btn_music_on");
  tap("SettingPanel.SoundMusicBtnClicked(2)");
  EXPECT_TRUE(player().isSoundMute);
  EXPECT_EQ(face("PauseMenu/Panel/Box/Sound/Icon"), "btn_sound_off");
  EXPECT_EQ(face("PauseMenu/Panel/Box/Sound/Toggle"), "caption_off");

  tap("SettingPanel.ClosePanel");
  EXPECT_FALSE(active("PauseMenu/Panel"));
  EXPECT_EQ(world().time().timeScale, 1);

  tap("SettingPanel.ActivatePanel");
  tap("SettingPanel.LoadMain");
  EXPECT_EQ(LoadingScene::sceneInd, 0);
  EXPECT_EQ(world().sceneIndex(), 1);
  // Leaving from the paused panel must also restore the time scale, or the next scene would start
  // frozen.
  EXPECT_EQ(world().time().timeScale, 1);
}

}  // namespace
}  // namespace hw
