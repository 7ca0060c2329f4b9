// The bedroom's rule table and registration; the play itself is the tray room's.
#include "game/levels/rooms/bedroom.h"

#include "engine/fx/particle_system.h"

namespace hw {
namespace {

constexpr TrayRoomLevel kBedroom{BedroomManager::kRules, BedroomManager::kNextSceneInd};

}  // namespace

BedroomManager::BedroomManager() : TrayRoomManager(kBedroom) {}

void registerBedroom(Registry& r) {
  trayRoomFields(r.add<BedroomManager>("BedroomManager"))
      .method("NextScene1", &BedroomManager::NextScene1);
  r.add<BedroomCollision>("BedroomCollision");
}

}  // namespace hw
