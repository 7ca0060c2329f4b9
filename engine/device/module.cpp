// Installs the device services: the persistent store, reachability and the device itself.
#include "engine/device/module.h"

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/file_store.h"
#include "engine/device/reachability.h"
#include "engine/device/store.h"
#include "engine/engine_config.h"

namespace hw {

void installDeviceServices(World& world, const EngineConfig& config) {
  if (config.testDevice) {
    world.addSystem<Store>(std::make_unique<MemoryStore>());
    world.addSystem<Reachability>(std::make_unique<FakeReachability>());
    world.addSystem<Device>(std::make_unique<RecordingDevice>(world));
  } else {
    auto file = FileStore::fileIn(config.dataDir);
    // Written behind: a launch's first changes do not wait for the disk before the first frame.
    if (file)
      world.addSystem<Store>(std::make_unique<FileStore>(*file, /*writeBehind=*/true));
    else
      world.addSystem<Store>(std::make_unique<MemoryStore>());
    world.addSystem<Reachability>(std::make_unique<OsReachability>());
    world.addSystem<Device>(std::make_unique<SdlDevice>(world, config.headless));
  }
  world.service<Device>().setLaunchSeed(config.launchSeed);
  if (config.offline) world.service<Reachability>().set(NetworkReachability::NotReachable);
}

}  // namespace hw
