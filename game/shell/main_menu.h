// The home scene's menu: play through the loading screen, music and effect toggles, a
// settings panel and an exit dialog that scale in, the back key, a store link, the privacy
// panel button, and the rate prompt at start.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/asset_refs.h"

namespace hw {

class Registry;
class Image;

class MainMenu : public Component {
 public:
  static constexpr const char* kLinkedPackage = "com.brindlecove.spice.wagon";
  static constexpr float kScaleInSeconds = 0.5f;

  Handle<Object> exitPanel;     // its first child is the box that scales in
  Handle<Object> settingPanel;  // its first child is the box that scales in
  Handle<Object> privecyPanel;  // while it is active the back key does nothing
  Handle<Image> musicBtn, soundBtn;
  SpriteRef on, off;
  // The store's web host of the link button, e.g. "https://play.google.com".
  std::string storeHost = "https://play.google.com";

  // The settings panel or the exit dialog is open. Lives for the run, across scene loads.
  static inline bool isActivePanel = false;

  // Native-ad canvas off, screen never sleeps, one touch, toggle faces, the rate prompt.
  void start() override;
  // The back key closes an open panel, or else opens the exit dialog; nothing while the
  // privacy panel is shown.
  void update() override;

  void InitItems();
  // "Clicked", then LoadScene.
  void PlayBtnClicked();
  // A level picker's tile, before its direct load: the banner is hidden first.
  void LevelPicked();
  // Scene 2 through the loading screen.
  void LoadScene();
  void SettingBtnClicked();
  void ExitPanelWorking();
  // 1: music on/off; 2: effects mute (nothing playing is stopped); "Clicked" last.
  void SoundMusicBtnClicked(int ind);
  // Flag off, both panels off, "Clicked". No scale-out.
  void ClosePanels();
  void ExitYesBtn();
  void ExitNoBtn();
  // "Clicked", then the store page of kLinkedPackage.
  void RateBtnClicked();
  // "Clicked", privacy panel on.
  void PolicyBtnClicked();

 private:
  // The panel's first child from (1, 0, 0) to full height with InOutBack.
  void scaleIn(Object& panel);
};

void registerMainMenu(Registry& r);

}  // namespace hw
