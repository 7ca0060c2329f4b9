// Registers the components of game/shell.
#include "engine/scene/registry.h"
#include "game/game_module.h"
#include "game/shell/game_play.h"
#include "game/shell/level_done.h"
#include "game/shell/level_progress.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu.h"
#include "game/shell/parental_gate.h"
#include "game/shell/privacy_policy.h"
#include "game/shell/setting_controller.h"
#include "game/shell/setting_panel.h"
#include "game/shell/splash_screen.h"
#include "game/shell/switch_scene.h"

namespace hw {

// Adds the shell's component types to the registry, one register call per type. A new shell
// component needs its own call here, or the names it offers, such as the LoadMainMenu that
// SplashScreen has invoked after a delay, stay unknown to the registry.
void registerShellComponents(Registry& r) {
  registerLoadingScene(r);
  registerSplashScreen(r);
  registerSwitchScene(r);
  registerGamePlay(r);
  registerMainMenu(r);
  registerPrivacyPolicy(r);
  registerParentalGate(r);
  registerSettingController(r);
  registerSettingPanel(r);
  registerLevelDone(r);
  registerLevelProgress(r);
}

}  // namespace hw
