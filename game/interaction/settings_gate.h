// Whether the level's settings panel is open: draggable items ignore touches while it is.
#pragma once

#include "engine/core/handle.h"

namespace hw {

class SettingController;
class World;

// Asked on every frame of a drag, so the scene's SettingController is looked for once and
// kept: a new search only while there is none (or the one found was destroyed).
class SettingsGate {
 public:
  // True while the controller has its settingPanel active in the hierarchy; false when the
  // scene has no controller.
  bool open(const World& world);

 private:
  Handle<SettingController> controller_;
};

}  // namespace hw
