// The pause panel of a level, as a component on the panel itself: pause and show, resume and
// hide, home, and music and sound toggles with separate icon and caption faces.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/scene/asset_refs.h"

namespace hw {

class Registry;
class Image;

class SettingPanel : public Component {
 public:
  Handle<Image> musicIcon, musicText;
  SpriteRef onIconMusic, offIconMusic;
  Handle<Image> soundIcon, soundText;
  SpriteRef onIconSound, offIconSound;
  SpriteRef on, off;  // caption faces of both captions

  // Every time the panel object becomes active: the faces from the sound player.
  void onEnable() override;

  void InitItems();
  // The music stops heeding the listener volume (for the rest of the run), time scale 0,
  // listener volume 0, panel on.
  void ActivatePanel();
  // Time scale 1, listener volume 1, panel off.
  void ClosePanel();
  // Time scale 1, listener volume 1, home through the loading screen. No click.
  void LoadMain();
  // 1: music on/off; 2: effects mute (muting stops the playing effects); "Clicked" last.
  void SoundMusicBtnClicked(int ind);
};

void registerSettingPanel(Registry& r);

}  // namespace hw
