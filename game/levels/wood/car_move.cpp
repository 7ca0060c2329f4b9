// CarMove: one 6 s drive, then on through the loading screen.
#include "game/levels/wood/car_move.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/registry.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_manager.h"
#include "game/shell/level_flow.h"
#include "game/shell/loading_scene.h"

namespace hw {

void CarMove::start() {
  if (AudioManager* player = AudioManager::instance.get()) player->Play("Car");
  if (ParticleSystem* smoke = Smoke.get()) smoke->play();
  Handle<CarMove> self(this);
  tween::moveLocalX(*Car, kOutX, kDriveSeconds).onComplete([self] {
    if (!self) return;
    if (AudioManager* player = AudioManager::instance.get()) player->Stop("Car");
    // The one level without a next button: the drive's end is its finish.
    level::recordFinished(self->world());
    LoadingScene::sceneInd = kNextSceneInd;
    self->world().loadScene(1);
  });
}

void registerCarMove(Registry& r) {
  r.add<CarMove>("CarMove").field("Car", &CarMove::Car).field("Smoke", &CarMove::Smoke);
}

}  // namespace hw
