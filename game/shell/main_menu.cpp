// MainMenu: the home scene's buttons, panels and back key.
#include "game/shell/main_menu.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/services/rate_prompt.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/ads/ads_network.h"
#include "game/audio/audio_manager.h"
#include "game/shell/loading_scene.h"
#include "game/shell/shell_support.h"

namespace hw {

void MainMenu::start() {
  AdsNetwork::instance->HideNativeAd();
  keepScreenOnOneTouch(world());
  InitItems();
  world().service<RatePrompt>().showIfConditionsMet();
}

void MainMenu::update() {
  // The privacy panel is tested by its own active state because PolicyBtnClicked does not set
  // isActivePanel. Without the test, a back press over it would open the exit dialog or close a
  // panel behind it.
  if (!world().service<InputSystem>().backKeyDown() || privecyPanel->activeInHierarchy()) return;
  if (isActivePanel)
    ClosePanels();
  else
    ExitPanelWorking();
}

void MainMenu::InitItems() {
  // The faces are set from the player's present state, since the player's settings can differ from
  // the authored sprites. The second test is the other way round: isSoundMute true shows the off
  // face.
  musicBtn->setSprite(musicPlaying() ? on : off);
  soundBtn->setSprite(AudioManager::instance->isSoundMute ? off : on);
}

void MainMenu::PlayBtnClicked() {
  AudioManager::instance->Play("Clicked");
  LoadScene();
}

void MainMenu::LevelPicked() {
  // A level loaded straight from the picker skips the loading screen, which is what hides
  // the banner on the way into a level: without this it sat over the level's top band.
  AdsNetwork::instance->HideBanner();
}

void MainMenu::LoadScene() {
  // The target is stored before scene 1, the loading screen, is loaded; its next button then opens
  // scene 2.
  LoadingScene::sceneInd = 2;
  world().loadScene(1);
}

void MainMenu::scaleIn(Object& panel) {
  Object* box = panel.child(0);
  // The box is flattened while the panel is still inactive, so it is not seen at full height
  // before the tween. The tween changes y alone: x stays 1 and z stays 0. InOutBack dips a little
  // below 0 and passes 1 before it settles.
  box->setLocalScale({1, 0, 0});
  panel.setActive(true);
  tween::scaleY(*box, 1, kScaleInSeconds).ease(Ease::InOutBack);
}

void MainMenu::ExitPanelWorking() {
  // The flag makes the next back press close the dialog instead of scaling it in again.
  isActivePanel = true;
  scaleIn(*exitPanel);
  AudioManager::instance->Play("Clicked");
}

void MainMenu::SettingBtnClicked() {
  // The settings button sets the scale before the flag; nothing can see the difference.
  settingPanel->child(0)->setLocalScale({1, 0, 0});
  isActivePanel = true;
  scaleIn(*settingPanel);
  AudioManager::instance->Play("Clicked");
}

void MainMenu::SoundMusicBtnClicked(int ind) {
  AudioManager& player = *AudioManager::instance;
  if (ind == 2) {
    // The new state is worked out once and drives both the face and the player: unmuted gives mute
    // = true, the off face and isSoundMute = true.
    bool mute = !player.isSoundMute;
    soundBtn->setSprite(mute ? off : on);
    player.isSoundMute = mute;
  } else if (ind == 1) {
    // The music state is read before BgController changes it, so the face shows the state being
    // switched to: playing leads to the off face and BgController(false).
    if (musicPlaying()) {
      musicBtn->setSprite(off);
      player.BgController(false);
    } else {
      musicBtn->setSprite(on);
      player.BgController(true);
    }
  }
  player.Play("Clicked");
}

// Both panels are switched off whichever one is open, so the back key and the exit dialog's no
// button can share this without knowing which it was.
void MainMenu::ClosePanels() {
  isActivePanel = false;
  settingPanel->setActive(false);
  exitPanel->setActive(false);
  AudioManager::instance->Play("Clicked");
}

void MainMenu::ExitYesBtn() {
  world().service<Device>().quit();
}

void MainMenu::ExitNoBtn() {
  ClosePanels();
}

void MainMenu::RateBtnClicked() {
  AudioManager::instance->Play("Clicked");
  openStorePage(world(), storeHost, kLinkedPackage);
}

void MainMenu::PolicyBtnClicked() {
  AudioManager::instance->Play("Clicked");
  privecyPanel->setActive(true);
}

void registerMainMenu(Registry& r) {
  using M = MainMenu;
  // The strings are the names the registry knows these members by, apart from their C++ names.
  // Renaming a member can leave its string alone; changing a string breaks whatever looks it up.
  r.add<M>("MainMenu")
      .field("exitPanel", &M::exitPanel)
      .field("settingPanel", &M::settingPanel)
      .field("privecyPanel", &M::privecyPanel)
      .field("musicBtn", &M::musicBtn)
      .field("soundBtn", &M::soundBtn)
      .field("on", &M::on)
      .field("off", &M::off)
      .field("storeHost", &M::storeHost)
      .method("InitItems", &M::InitItems)
      .method("PlayBtnClicked", &M::PlayBtnClicked)
      .method("LoadScene", &M::LoadScene)
      .method("LevelPicked", &M::LevelPicked)
      .method("SettingBtnClicked", &M::SettingBtnClicked)
      .method("ExitPanelWorking", &M::ExitPanelWorking)
      .method("SoundMusicBtnClicked", &M::SoundMusicBtnClicked)
      .method("ClosePanels", &M::ClosePanels)
      .method("ExitYesBtn", &M::ExitYesBtn)
      .method("ExitNoBtn", &M::ExitNoBtn)
      .method("RateBtnClicked", &M::RateBtnClicked)
      .method("PolicyBtnClicked", &M::PolicyBtnClicked);
}

}  // namespace hw
