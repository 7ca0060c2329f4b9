// Fuzzes a scene file with templates and includes through the loader's own path: the input
// is cut into a scene and two files it may include, written into a content folder, and
// loaded by build index as the game does (content read, includes, templates, size limits).
// Any input must give a scene or errors, never a crash, a leak or a run without end.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/scene_files.h"
#include "fuzz/engine_once.h"

namespace {

// A content folder of this process: scenes/build.yaml lists the fuzzed scene as index 0.
const std::filesystem::path& contentFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "hw-fuzz-XXXXXX").string();
    std::filesystem::path made = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    std::filesystem::create_directories(made / "scenes");
    std::ofstream(made / "scenes/build.yaml") << "scenes: {0: fuzz.yaml}\n";
    return made;
  }();
  return folder;
}

void write(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<long>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hw::fuzz::readyEngineOnce();
  // "scene ==== a.yaml ==== b.yaml": the scene may name the others in its include list.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"scenes/fuzz.yaml", "scenes/a.yaml", "scenes/b.yaml"};
  for (const char* name : names) {
    std::size_t cut = input.find("\n====\n");
    write(contentFolder() / name, input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 6);
  }
  hw::SceneFiles files{hw::Content(contentFolder().string())};
  // A scene at the real limit takes a second and a gigabyte under the sanitizers; the
  // limit's logic is the same at a smaller one.
  files.setMaxObjects(2000);
  if (!files.readBuildList().empty()) return 0;
  hw::World world;
  files.load(world, 0);
  return 0;
}
