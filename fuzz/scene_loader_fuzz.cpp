// Fuzzes the scene-file loader: any text must give objects or errors, never a crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/modules.h"
#include "engine/scene/scene_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    hw::registerEngineComponents();
    hw::log::setEcho(false);
    return true;
  }();
  (void)ready;
  static hw::SceneFiles files{hw::Content(HW_FUZZ_CONTENT_DIR)};
  hw::World world;
  world.beginBatch();
  files.instantiate(world, "fuzz.yaml", std::string(reinterpret_cast<const char*>(data), size));
  world.discardBatch();
  return 0;
}
