// The shell's statics at process start (tests only).
#include "game/shell/shell_statics.h"

#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/privacy_policy.h"
#include "game/shell/setting_controller.h"

namespace hw {

void resetShellStatics() {
  LoadingScene::sceneInd = 0;
  MainMenu::isActivePanel = false;
  SettingController::isActivePanel = false;
  PrivacyPolicy::isFisrtTime = true;
}

}  // namespace hw
