// SettingController: pause by time scale and listener volume, and the panel's actions.
#include "game/shell/setting_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input_system.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/shell/loading_scene.h"
#include "game/shell/shell_support.h"

namespace hw {

// Pauses and resumes the level through two global values, the time scale and the listener volume,
// and mirrors the sound player's state on two toggle buttons. Opening and closing move those
// values, the static isActivePanel and the panel object together, and update reads the flag to
// decide whether the back key may close. Scene changes go through scene 1, with the real target
// left in LoadingScene::sceneInd beforehand.
void SettingController::start() {
  keepScreenOnOneTouch(world());
  InitItems();
}

void SettingController::update() {
  // The privacy panel is tested by its state in the hierarchy, so a hidden parent counts as
  // hidden. With both panels open the key does nothing here, and the settings stay open and
  // paused.
  if (world().service<InputSystem>().backKeyDown() && !privecyPanel->activeInHierarchy() &&
      isActivePanel)
    ClosePanels();
}

void SettingController::InitItems() {
  // The music face follows whether the source is playing, while the sound face follows the mute
  // flag, where true means off.
  musicBtn->setSprite(musicPlaying() ? on : off);
  soundBtn->setSprite(AudioManager::instance->isSoundMute ? off : on);
}

void SettingController::SettingBtnClicked() {
  setListenerVolume(world(), 0);
  world().setTimeScale(0);
  isActivePanel = true;
  settingPanel->setActive(true);
  AudioManager::instance->Play("Clicked");
}

void SettingController::ClosePanels() {
  AudioManager::instance->Play("Clicked");
  setListenerVolume(world(), 1);
  world().setTimeScale(1);
  isActivePanel = false;
  settingPanel->setActive(false);
}

void SettingController::SoundMusicBtnClicked(int ind) {
  AudioManager& player = *AudioManager::instance;
  player.Play("Clicked");
  if (ind == 2) {
    // The flag still holds the old state here and flips after the branch: with false, the effects
    // are stopped, the off face is set and the flag becomes true.
    if (player.isSoundMute) {
      soundBtn->setSprite(on);
    } else {
      player.KillAllSounds();
      soundBtn->setSprite(off);
    }
    player.isSoundMute = !player.isSoundMute;
  } else if (ind == 1) {
    if (musicPlaying()) {
      musicBtn->setSprite(off);
      player.BgController(false);
    } else {
      musicBtn->setSprite(on);
      player.BgController(true);
    }
  }
}

void SettingController::Home() {
  // Both values are global, so they are put back before leaving; otherwise the pause would carry
  // into the next scene.
  world().setTimeScale(1);
  setListenerVolume(world(), 1);
  AudioManager::instance->Play("Clicked");
  LoadingScene::sceneInd = 0;
  world().loadScene(1);
}

void SettingController::PlayBtnClicked() {
  AudioManager::instance->Play("Collide");
  LoadScene();
}

void SettingController::LoadScene() {
  // Set before scene 1 is requested, so that the loading screen finds its target.
  LoadingScene::sceneInd = 2;
  world().loadScene(1);
}

void SettingController::ExitYesBtn() {
  world().service<Device>().quit();
}

void SettingController::ExitNoBtn() {
  AudioManager::instance->Play("Clicked");
  world().setTimeScale(1);
  ClosePanels();
}

void SettingController::RateBtnClicked() {
  AudioManager::instance->Play("Clicked");
  openStorePage(world(), storeHost, kLinkedPackage);
}

void SettingController::PolicyBtnClicked() {
  AudioManager::instance->Play("Clicked");
  privecyPanel->setActive(true);
}

void SettingController::ActiveLoopSound() {
  AudioManager& player = *AudioManager::instance;
  // Entries are picked by their loop flag, not by whether they are playing, so a silent loop is
  // kept too and will be started on resume.
  for (Sound& s : player.sounds)
    if (s.loop) activeLoopSound.push_back(s.source);
  player.KillAllSounds();
}

void SettingController::ResumeLoopSound() {
  // The list holds handles, not owned sources; one that no longer resolves gives null and is
  // skipped.
  for (auto& source : activeLoopSound)
    if (AudioSource* s = source.get()) s->play();
}

void registerSettingController(Registry& r) {
  using S = SettingController;
  r.add<S>("SettingController")
      .field("settingPanel", &S::settingPanel)
      .field("privecyPanel", &S::privecyPanel)
      .field("musicBtn", &S::musicBtn)
      .field("soundBtn", &S::soundBtn)
      .field("on", &S::on)
      .field("off", &S::off)
      .field("storeHost", &S::storeHost)
      .field("activeLoopSound", &S::activeLoopSound)
      .method("InitItems", &S::InitItems)
      .method("SettingBtnClicked", &S::SettingBtnClicked)
      .method("ClosePanels", &S::ClosePanels)
      .method("SoundMusicBtnClicked", &S::SoundMusicBtnClicked)
      .method("Home", &S::Home)
      .method("PlayBtnClicked", &S::PlayBtnClicked)
      .method("LoadScene", &S::LoadScene)
      .method("ExitYesBtn", &S::ExitYesBtn)
      .method("ExitNoBtn", &S::ExitNoBtn)
      .method("RateBtnClicked", &S::RateBtnClicked)
      .method("PolicyBtnClicked", &S::PolicyBtnClicked)
      .method("ActiveLoopSound", &S::ActiveLoopSound)
      .method("ResumeLoopSound", &S::ResumeLoopSound);
}

}  // namespace hw
