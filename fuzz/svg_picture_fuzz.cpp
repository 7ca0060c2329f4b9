// Fuzzes SVG pictures through the game's own path: the input is a sprite file in a content
// folder, read, measured and rasterised by the off-screen backend's SvgTextures as a frame's
// draws are (large sizes in bands on worker threads, small ones whole) into the software
// renderer's textures. Any input must give a picture or the missing sign, never a crash or
// a leak.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/svg_textures.h"

namespace {

const std::filesystem::path& contentFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "hw-fuzz-XXXXXX").string();
    std::filesystem::path made = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
    std::filesystem::create_directories(made / "assets/sprites");
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (hw::log::setEcho(false), true);
  (void)quiet;
  std::ofstream(contentFolder() / "assets/sprites/fuzz.svg", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
  // A fresh backend each time, so that the file is read again.
  auto backend = hw::SdlBackend::offscreen(hw::Content(contentFolder().string()), 64, 64);
  if (!backend) return 0;
  hw::SvgTextures& textures = backend->sprites();
  float aspect = textures.aspect("fuzz");
  float wide = aspect > 0 && aspect < 100 ? 400 * aspect : 400;
  // A full-size draw (in bands) and a small one, as a frame with both would ask.
  textures.prepare({{"fuzz", wide, 400}, {"fuzz", 24, 24}});
  (void)textures.get("fuzz", wide, 400);
  (void)textures.get("fuzz", 24, 24);
  return 0;
}
