// The in-level settings: a button pauses the level (time scale and listener volume 0) and
// opens a separate panel; toggles, home, play, exit, a store link and the looping sounds.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/asset_refs.h"

namespace hw {

class Registry;
class Image;
class AudioSource;

class SettingController : public Component {
 public:
  static constexpr const char* kLinkedPackage = "com.brindlecove.blaze.rescue";

  Handle<Object> settingPanel;  // active while paused
  Handle<Object> privecyPanel;  // while it is active the back key does nothing
  Handle<Image> musicBtn, soundBtn;
  SpriteRef on, off;
  // The store's web host of the link button, e.g. "https://play.google.com".
  std::string storeHost = "https://play.google.com";
  // Filled by ActiveLoopSound, started by ResumeLoopSound; never cleared.
  std::vector<Handle<AudioSource>> activeLoopSound;

  // The panel is open. Lives for the run, across scene loads (not the main menu's flag).
  static inline bool isActivePanel = false;

  // Screen never sleeps, one touch, toggle faces from the sound player.
  void start() override;
  // The back key closes an open panel unless the privacy panel is shown.
  void update() override;

  void InitItems();
  // Listener volume 0, time scale 0, flag, panel on, "Clicked" (silent by then).
  void SettingBtnClicked();
  // "Clicked", listener volume 1, time scale 1, flag off, panel off.
  void ClosePanels();
  // 1: music on/off; 2: effects mute (muting stops the playing effects); "Clicked" first.
  void SoundMusicBtnClicked(int ind);
  // Time scale 1, listener volume 1, "Clicked", home through the loading screen.
  void Home();
  // "Collide", then LoadScene. Restores neither time scale nor volume.
  void PlayBtnClicked();
  // Scene 2 through the loading screen.
  void LoadScene();
  void ExitYesBtn();
  // "Clicked", time scale 1, then ClosePanels.
  void ExitNoBtn();
  // "Clicked", then the store page of kLinkedPackage.
  void RateBtnClicked();
  // "Clicked", privacy panel on.
  void PolicyBtnClicked();
  // Keeps the source of every loop entry of the sound table, then stops every effect.
  void ActiveLoopSound();
  // Starts every kept source, in order (a playing one restarts).
  void ResumeLoopSound();
};

void registerSettingController(Registry& r);

}  // namespace hw
