// Large rasterised sprites kept on disk between runs: a launch reads the pixels of its first
// frame's backgrounds (~10 ms of rasterising on eight threads each) instead of drawing them.
// A file is named by a hash of the SVG text, the size, the pixel format and SDL_image's
// version, so changed art or a new rasteriser never shows stale pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hw {

class RasterCache {
 public:
  static constexpr int kMaxFiles = 32;  // the oldest beyond this are removed when one is added

  explicit RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The folder for a run: `dataDir`/raster-cache when a data folder is given, else the
  // user's cache folder ($XDG_CACHE_HOME or ~/.cache; the app's own folder on Android).
  // Empty when HW_RASTER_CACHE=off or there is no such folder.
  static std::filesystem::path folderFor(const std::string& dataDir);

  // Whether a picture of `svg` at w × h in `format` is kept (a cheap look, not a check).
  bool has(std::string_view svg, int w, int h, std::uint32_t format) const;
  // Reads it into `pixels` (h rows `pitch` bytes apart); false when it is missing, damaged or
  // of another size, leaving `pixels` to be drawn (a damaged file is removed).
  bool load(std::string_view svg, int w, int h, std::uint32_t format, void* pixels,
            int pitch) const;
  // Keeps a picture for later runs (written aside, then renamed into place); false, silently,
  // when it cannot be written: the cache only saves time.
  bool save(std::string_view svg, int w, int h, std::uint32_t format, const void* pixels,
            int pitch) const;

  const std::filesystem::path& folder() const { return folder_; }

  // The checksum a file keeps of its pixels (at byte 20 of the file), so that pixels damaged
  // under an intact header are drawn again instead of shown.
  static std::uint32_t pixelSum(const void* pixels, int w, int h, int pitch);

 private:
  std::filesystem::path file(std::string_view svg, int w, int h, std::uint32_t format) const;
  void trim() const;
  // The whole file of a w × h picture: its header and the rows.
  static std::size_t fileSize(int w, int h);
  static bool readPicture(std::string_view data, std::uint64_t key, int w, int h,
                          std::uint32_t format, void* pixels, int pitch);

  std::filesystem::path folder_;
};

}  // namespace hw
