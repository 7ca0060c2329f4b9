// GamePlay: the direct load of scene 2.
#include "game/shell/game_play.h"

#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "game/shell/loading_scene.h"

namespace hw {

void GamePlay::LoadMain() {
  LoadingScene::sceneInd = 1;
  world().loadScene(2);
}

void registerGamePlay(Registry& r) {
  r.add<GamePlay>("GamePlay").method("LoadMain", &GamePlay::LoadMain);
}

}  // namespace hw
