// The living room's rule table and registration; the play itself is the tray room's.
#include "game/levels/rooms/living_room.h"

#include "engine/fx/particle_system.h"

namespace hw {
namespace {

constexpr TrayRoomLevel kLivingRoom{LivingManager::kRules, LivingManager::kNextSceneInd};

}  // namespace

LivingManager::LivingManager() : TrayRoomManager(kLivingRoom) {}

void registerLivingRoom(Registry& r) {
  trayRoomFields(r.add<LivingManager>("LivingManager"))
      .method("NextScene", &LivingManager::NextScene);
  r.add<LivingCollision>("LivingCollision");
}

}  // namespace hw
