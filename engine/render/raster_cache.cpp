// The raster cache's files: a small header (what the pixels are) and the rows. The cache
// folder is not trusted more than the store's: a file is read only when it is a regular one of
// the size its picture needs (a FIFO would hang the launch, a link to /dev/zero flood it), and
// written as the store's file is, aside and never through a link, then renamed into place.
#include "engine/render/raster_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/device/atomic_file.h"
#include "engine/device/file_read.h"

namespace hw {
namespace {

// Keeps rasterised pictures on disk, one file per picture, as a 32-byte header followed by tightly
// packed rows of four bytes a pixel. The file name and the header carry the same key, hashed from
// the inputs, so a lookup needs no index. Loading checks the header, the length and the pixel sum,
// and deletes a file that fails. Saving writes under a temporary name, renames it, then trims the
// folder. With an empty folder path, lookups, loads and saves just return false.
constexpr std::array<char, 4> kMagic = {'H', 'W', 'P', 'X'};
constexpr std::uint32_t kLayout = 2;  // of the file; a change orphans the old files

// Goes to disk byte for byte, so the order and sizes of the fields are the file format: six 4-byte
// fields put `key` at offset 24 without padding. Changing them calls for a new kLayout.
struct Header {
  std::array<char, 4> magic = kMagic;
  std::uint32_t layout = kLayout;
  std::uint32_t width = 0, height = 0, format = 0;
  std::uint32_t sum = 0;  // of the pixels: a file whose pixels were damaged is not shown
  std::uint64_t key = 0;
};

// Passing an earlier result as `h` continues that hash over more data. The unsigned product simply
// wraps.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = 14695981039346656037ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// The text's hash seeds the hash of the numbers, so one key covers both. kLayout is among them, so
// a new layout also gives new file names.
std::uint64_t keyOf(std::string_view svg, int w, int h, std::uint32_t format) {
  const SDL_version* image = IMG_Linked_Version();
  const std::uint32_t parts[] = {
      static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), format,
      static_cast<std::uint32_t>(image->major << 16 | image->minor << 8 | image->patch), kLayout};
  return fnv1a(parts, sizeof parts, fnv1a(svg.data(), svg.size()));
}

}  // namespace

// A fast checksum of the rows (8 bytes a step; a full-screen picture in about a millisecond).
std::uint32_t RasterCache::pixelSum(const void* data, int w, int h, int pitch) {
  const auto* pixels = static_cast<const char*>(data);
  std::uint64_t sum = 14695981039346656037ull;
  // Only the picture's own bytes are summed, not the padding up to `pitch`, so the same picture
  // gives the same sum whatever pitch it is saved from or loaded into.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const char* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::size_t i = 0;
    for (; i + 8 <= row; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      sum = (sum ^ word) * 1099511628211ull;
      // Multiplying carries changes only towards the high bits; this shift brings them back down.
      sum ^= sum >> 29;
    }
    // An odd width leaves four bytes over: at w = 3 a row is 12 bytes, one word and then four
    // single bytes.
    for (; i < row; ++i) sum = (sum ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  }
  return static_cast<std::uint32_t>(sum ^ (sum >> 32));
}

std::filesystem::path RasterCache::folderFor(const std::string& dataDir) {
  if (const char* off = std::getenv("HW_RASTER_CACHE"); off && std::strcmp(off, "off") == 0)
    return {};
  if (!dataDir.empty()) return std::filesystem::path(dataDir) / "raster-cache";
#ifdef __ANDROID__
  char* pref = SDL_GetPrefPath("BrindleCove", "Hearthwood");
  // An empty path turns the cache off. Otherwise the string belongs to us until SDL_free, so the
  // path copies it first.
  if (!pref) return {};
  std::filesystem::path folder = std::filesystem::path(pref) / "raster-cache";
  SDL_free(pref);
  return folder;
#else
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // A variable that is set but empty counts as unset.
  std::filesystem::path base = xdg && *xdg     ? std::filesystem::path(xdg)
                               : home && *home ? std::filesystem::path(home) / ".cache"
                                               : std::filesystem::path();
  // An empty base is returned as it is; appending to it would give a folder relative to the
  // working directory.
  return base.empty() ? base : base / "BrindleCove" / "Hearthwood" / "raster-cache";
#endif
}

std::filesystem::path RasterCache::file(std::string_view svg, int w, int h,
                                        std::uint32_t format) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.px",
                static_cast<unsigned long long>(keyOf(svg, w, h, format)));
  return folder_ / name;
}

bool RasterCache::has(std::string_view svg, int w, int h, std::uint32_t format) const {
  if (folder_.empty() || w <= 0 || h <= 0) return false;
  std::error_code ec;
  auto size = std::filesystem::file_size(file(svg, w, h, format), ec);
  return !ec && size == fileSize(w, h);
}

std::size_t RasterCache::fileSize(int w, int h) {
  return sizeof(Header) + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

bool RasterCache::load(std::string_view svg, int w, int h, std::uint32_t format, void* pixels,
                       int pitch) const {
  if (folder_.empty() || w <= 0 || h <= 0 || pitch < w * 4) return false;
  const std::filesystem::path path = file(svg, w, h, format);
  FileReadError error;
  // Capped at the size the picture needs: a longer file is damaged and not read further.
  auto data = readRegularFile(path, error, fileSize(w, h));
  if (!data && error.missing) return false;
  const bool ok = data && readPicture(*data, keyOf(svg, w, h, format), w, h, format, pixels, pitch);
  // A damaged file, or whatever else sits at its name, goes, so that the next run draws the
  // picture and keeps it again (a link goes, never what it names).
  std::error_code ec;
  if (!ok) std::filesystem::remove(path, ec);
  return ok;
}

bool RasterCache::readPicture(std::string_view data, std::uint64_t key, int w, int h,
                              std::uint32_t format, void* pixels, int pitch) {
  Header header;
  if (data.size() != fileSize(w, h)) return false;
  std::memcpy(&header, data.data(), sizeof header);
  if (header.magic != kMagic || header.layout != kLayout ||
      header.width != static_cast<std::uint32_t>(w) ||
      header.height != static_cast<std::uint32_t>(h) || header.format != format ||
      header.key != key)
    return false;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  const char* in = data.data() + sizeof header;
  auto* out = static_cast<char*>(pixels);
  for (int y = 0; y < h; ++y)
    std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch, in + y * row, row);
  return pixelSum(out, w, h, pitch) == header.sum;
}

bool RasterCache::save(std::string_view svg, int w, int h, std::uint32_t format, const void* pixels,
                       int pitch) const {
  if (folder_.empty() || w <= 0 || h <= 0 || pitch < w * 4) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return false;
  Header header;
  header.width = static_cast<std::uint32_t>(w);
  header.height = static_cast<std::uint32_t>(h);
  header.format = format;
  header.key = keyOf(svg, w, h, format);
  header.sum = pixelSum(pixels, w, h, pitch);
  std::string data(fileSize(w, h), '\0');
  std::memcpy(data.data(), &header, sizeof header);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  const auto* in = static_cast<const char*>(pixels);
  for (int y = 0; y < h; ++y)
    std::memcpy(data.data() + sizeof header + y * row, in + static_cast<std::ptrdiff_t>(y) * pitch,
                row);
  // Not waited to the disk: a file lost in a crash is drawn again, one torn fails its sum.
  if (!writeFileAtomically(file(svg, w, h, format), data, std::nullopt, Flush::NotWaited).empty())
    return false;
  trim();
  return true;
}

// Age is the time of writing, as loading does not touch the file. Unfinished files end in ".tmp"
// and a process id, so they are not counted.
void RasterCache::trim() const {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().extension() == ".px")
      files.emplace_back(entry.last_write_time(ec), entry.path());
  if (files.size() <= static_cast<std::size_t>(kMaxFiles)) return;
  std::sort(files.begin(), files.end());
  // Sorted oldest first: with 34 files and a limit of 32, indices 0 and 1 go.
  for (std::size_t i = 0; i + kMaxFiles < files.size(); ++i)
    std::filesystem::remove(files[i].second, ec);
}

}  // namespace hw
