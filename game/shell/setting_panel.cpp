// SettingPanel: the level's pause panel acting on its own object.
#include "game/shell/setting_panel.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/shell/loading_scene.h"
#include "game/shell/shell_support.h"

namespace hw {

// Runs a level's pause from the panel object itself, so showing the object is what refreshes its
// faces: ActivatePanel turns it on, the engine calls onEnable, and InitItems reads the sound
// player. ActivatePanel and ClosePanel set the global time scale and listener volume as a pair,
// and LoadMain restores both before it leaves. The toggles update their faces directly, without
// going back through InitItems.
void SettingPanel::onEnable() {
  InitItems();
}

void SettingPanel::InitItems() {
  // Read once so that the icon and the caption cannot disagree.
  bool music = musicPlaying();
  musicIcon->setSprite(music ? onIconMusic : offIconMusic);
  musicText->setSprite(music ? on : off);
  bool muted = AudioManager::instance->isSoundMute;
  soundIcon->setSprite(muted ? offIconSound : onIconSound);
  soundText->setSprite(muted ? off : on);
}

void SettingPanel::ActivatePanel() {
  // With the listener volume at 0 the music would otherwise fall silent too, and its toggle could
  // not be heard while the panel is open.
  musicSource().setIgnoreListenerVolume(true);
  world().setTimeScale(0);
  setListenerVolume(world(), 0);
  object().setActive(true);
}

void SettingPanel::ClosePanel() {
  world().setTimeScale(1);
  setListenerVolume(world(), 1);
  object().setActive(false);
}

void SettingPanel::LoadMain() {
  world().setTimeScale(1);
  setListenerVolume(world(), 1);
  // Target 0 is stored first, then scene 1, the loading screen, is requested to take the player
  // there.
  LoadingScene::sceneInd = 0;
  world().loadScene(1);
}

void SettingPanel::SoundMusicBtnClicked(int ind) {
  AudioManager& player = *AudioManager::instance;
  if (ind == 2) {
    // This is the new state, not the current one: an unmuted player gives true, which stops the
    // effects and is stored in the flag below.
    bool mute = !player.isSoundMute;
    if (mute) {
      soundIcon->setSprite(offIconSound);
      soundText->setSprite(off);
      player.KillAllSounds();
    } else {
      soundIcon->setSprite(onIconSound);
      soundText->setSprite(on);
    }
    player.isSoundMute = mute;
  } else if (ind == 1) {
    // No music flag is kept here; the source itself tells which way to switch.
    if (musicPlaying()) {
      musicIcon->setSprite(offIconMusic);
      musicText->setSprite(off);
      player.BgController(false);
    } else {
      musicIcon->setSprite(onIconMusic);
      musicText->setSprite(on);
      player.BgController(true);
    }
  }
  player.Play("Clicked");
}

void registerSettingPanel(Registry& r) {
  using S = SettingPanel;
  r.add<S>("SettingPanel")
      .field("musicIcon", &S::musicIcon)
      .field("musicText", &S::musicText)
      .field("onIconMusic", &S::onIconMusic)
      .field("offIconMusic", &S::offIconMusic)
      .field("soundIcon", &S::soundIcon)
      .field("soundText", &S::soundText)
      .field("onIconSound", &S::onIconSound)
      .field("offIconSound", &S::offIconSound)
      .field("on", &S::on)
      .field("off", &S::off)
      .method("InitItems", &S::InitItems)
      .method("ActivatePanel", &S::ActivatePanel)
      .method("ClosePanel", &S::ClosePanel)
      .method("LoadMain", &S::LoadMain)
      .method("SoundMusicBtnClicked", &S::SoundMusicBtnClicked);
}

}  // namespace hw
