// SwitchScene: a direct scene load by build index.
#include "game/shell/switch_scene.h"

#include "engine/core/world.h"
#include "engine/scene/registry.h"

namespace hw {

void SwitchScene::ChangeScene(int num) {
  world().loadScene(num);
}

void registerSwitchScene(Registry& r) {
  r.add<SwitchScene>("SwitchScene").method("ChangeScene", &SwitchScene::ChangeScene);
}

}  // namespace hw
