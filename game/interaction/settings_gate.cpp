// The draggable items' view of the in-level settings panel.
#include "game/interaction/settings_gate.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/shell/setting_controller.h"

namespace hw {

bool SettingsGate::open(const World& world) {
  SettingController* controller = controller_.get();
  if (!controller) {
    controller = world.findComponent<SettingController>(true);
    controller_ = controller;
  }
  if (!controller) return false;
  const Object* panel = controller->settingPanel.get();
  return panel && panel->activeInHierarchy();
}

}  // namespace hw
