// SplashScreen: a delayed call by name into the loading screen.
#include "game/shell/splash_screen.h"

#include "engine/core/world.h"
#include "engine/scene/registry.h"

namespace hw {

void SplashScreen::start() {
  world().invoke(this, "LoadMainMenu", kDelay);
}

void SplashScreen::LoadMainMenu() {
  world().loadScene(1);
}

void registerSplashScreen(Registry& r) {
  r.add<SplashScreen>("SplashScreen").method("LoadMainMenu", &SplashScreen::LoadMainMenu);
}

}  // namespace hw
