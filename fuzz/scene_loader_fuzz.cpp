// Fuzzes the scene-file loader: any text must give objects or errors, never a crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "fuzz/engine_once.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hw::fuzz::readyEngineOnce();
  static hw::SceneFiles files{hw::Content(HW_FUZZ_CONTENT_DIR)};
  hw::World world;
  world.beginBatch();
  files.instantiate(world, "fuzz.yaml", std::string(reinterpret_cast<const char*>(data), size));
  world.discardBatch();
  return 0;
}
