// Whether the level's settings panel is open: draggable items ignore touches while it is.
#pragma once

namespace hw {

class World;

// True while the scene's SettingController has its settingPanel active in the hierarchy;
// false when the scene has no such controller.
bool settingsPanelOpen(const World& world);

}  // namespace hw
