// The raster cache: pictures come back as they were kept, a different SVG, size or format or
// a damaged file is never taken, the folder stays bounded; and sprite textures read their
// large pictures back from it on a later run instead of rasterising them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/atomic_file.h"
#include "engine/render/raster_cache.h"
#include "engine/render/svg_textures.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

constexpr std::uint32_t kFormat = SDL_PIXELFORMAT_ARGB8888;
const std::string kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)";

// A w × h picture `pitch` bytes a row (padding set to 0xEE, which must never be read back).
struct Pixels {
  int w, h, pitch;
  std::vector<std::uint8_t> bytes;
  Pixels(int w_, int h_, int pitch_, std::uint8_t seed)
      : w(w_), h(h_), pitch(pitch_), bytes(static_cast<std::size_t>(pitch_) * h_, 0xEE) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w * 4; ++x)
        bytes[y * pitch + x] = static_cast<std::uint8_t>(seed + y * 7 + x);
  }
  bool sameRows(const Pixels& o) const {
    for (int y = 0; y < h; ++y)
      if (!std::equal(&bytes[y * pitch], &bytes[y * pitch] + w * 4, &o.bytes[y * o.pitch]))
        return false;
    return true;
  }
};

std::vector<std::filesystem::path> keptFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
  return files;
}

TEST(RasterCache, APictureComesBackAsItWasKeptWhateverTheRowPitch) {
  test::TempFolder dir;
  RasterCache cache(dir / "cache");
  EXPECT_FALSE(cache.has(kSvg, 8, 4, kFormat));
  Pixels kept(8, 4, 40, 1);  // rows padded beyond their 32 bytes
  ASSERT_TRUE(cache.save(kSvg, 8, 4, kFormat, kept.bytes.data(), kept.pitch));
  EXPECT_TRUE(cache.has(kSvg, 8, 4, kFormat));
  for (int pitch : {32, 48}) {
    SCOPED_TRACE(pitch);
    Pixels read(8, 4, pitch, 99);
    ASSERT_TRUE(cache.load(kSvg, 8, 4, kFormat, read.bytes.data(), pitch));
    EXPECT_TRUE(read.sameRows(kept));
  }
  EXPECT_EQ(keptFiles(dir / "cache").size(), 1u) << "nothing left aside";
}

TEST(RasterCache, ADifferentSvgSizeOrFormatIsNotTheKeptPicture) {
  test::TempFolder dir;
  RasterCache cache(dir.path());
  Pixels kept(8, 4, 32, 1);
  ASSERT_TRUE(cache.save(kSvg, 8, 4, kFormat, kept.bytes.data(), kept.pitch));
  struct Case {
    const char* what;
    std::string svg;
    int w, h;
    std::uint32_t format;
  };
  const Case cases[] = {
      {"changed art", kSvg + " ", 8, 4, kFormat},
      {"wider", kSvg, 9, 4, kFormat},
      {"taller", kSvg, 8, 5, kFormat},
      {"another format", kSvg, 8, 4, SDL_PIXELFORMAT_ABGR8888},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(cache.has(c.svg, c.w, c.h, c.format));
    Pixels read(c.w, c.h, c.w * 4, 5);
    const Pixels untouched = read;
    EXPECT_FALSE(cache.load(c.svg, c.w, c.h, c.format, read.bytes.data(), read.pitch));
    EXPECT_EQ(read.bytes, untouched.bytes);
  }
}

TEST(RasterCache, ADamagedFileIsNotTaken) {
  struct Case {
    const char* what;
    void (*damage)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"cut short",
       [](const std::filesystem::path& f) {
         std::filesystem::resize_file(f, std::filesystem::file_size(f) - 1);
       }},
      {"longer", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::app) << 'x'; }},
      {"not a cache file",
       [](const std::filesystem::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.write("JUNK", 4);
       }},
      // Pixels damaged under an intact header were shown on every launch.
      {"garbage pixels",
       [](const std::filesystem::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(40);
         io.write("\x55", 1);
       }},
      {"another picture's header",
       [](const std::filesystem::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(24);
         io.write("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder dir;
    RasterCache cache(dir.path());
    Pixels kept(8, 4, 32, 1);
    ASSERT_TRUE(cache.save(kSvg, 8, 4, kFormat, kept.bytes.data(), kept.pitch));
    auto files = keptFiles(dir.path());
    ASSERT_EQ(files.size(), 1u);
    c.damage(files[0]);
    Pixels read(8, 4, 32, 9);
    EXPECT_FALSE(cache.load(kSvg, 8, 4, kFormat, read.bytes.data(), read.pitch));
    EXPECT_FALSE(std::filesystem::exists(files[0])) << "so that the next run keeps it anew";
  }
}

// Something other than a cache file at a picture's name, or at the name it is written aside
// under, is neither read nor written through, and a picture is kept there again: a FIFO hung
// the launch, and a link was written through.
TEST(RasterCache, WhatIsNotACacheFileIsNeitherReadNorWrittenThrough) {
  struct Case {
    const char* what;
    bool aside;  // planted where the picture is written before it is renamed into place
    void (*plant)(const std::filesystem::path& at, const std::filesystem::path& outside);
  };
  const Case cases[] = {
      {"a FIFO", false,
       [](const auto& at, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
      {"a link to /dev/zero", false,
       [](const auto& at, const auto&) { std::filesystem::create_symlink("/dev/zero", at); }},
      {"a FIFO", true,
       [](const auto& at, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
      {"a link to another file", true,
       [](const auto& at, const auto& outside) { std::filesystem::create_symlink(outside, at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.aside ? " where it is written aside" : ""));
    test::TempFolder dir;
    const std::filesystem::path outside = dir / "keep.txt";
    test::TempFolder::write(outside, "keep me");
    RasterCache cache(dir / "cache");
    Pixels kept(8, 4, 32, 1);
    ASSERT_TRUE(cache.save(kSvg, 8, 4, kFormat, kept.bytes.data(), kept.pitch));
    const auto files = keptFiles(dir / "cache");
    ASSERT_EQ(files.size(), 1u);
    const std::filesystem::path picture = files[0];
    std::filesystem::remove(picture);
    c.plant(c.aside ? tempPathFor(picture) : picture, outside);

    Pixels read(8, 4, 32, 9);
    EXPECT_FALSE(cache.load(kSvg, 8, 4, kFormat, read.bytes.data(), read.pitch));
    ASSERT_TRUE(cache.save(kSvg, 8, 4, kFormat, kept.bytes.data(), kept.pitch));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(picture)));
    ASSERT_TRUE(cache.load(kSvg, 8, 4, kFormat, read.bytes.data(), read.pitch));
    EXPECT_TRUE(read.sameRows(kept));
    EXPECT_EQ(test::TempFolder::read(outside), "keep me");
  }
}

TEST(RasterCache, TheFolderKeepsOnlyTheNewestFiles) {
  test::TempFolder dir;
  RasterCache cache(dir.path());
  Pixels kept(2, 2, 8, 1);
  const int total = RasterCache::kMaxFiles + 3;
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (int i = 0; i < total; ++i) {
    auto before = keptFiles(dir.path());
    ASSERT_TRUE(cache.save(kSvg + std::to_string(i), 2, 2, kFormat, kept.bytes.data(), 8));
    // Distinct write times, one second apart, so that "oldest" holds on coarse file clocks.
    for (const auto& f : keptFiles(dir.path()))
      if (std::find(before.begin(), before.end(), f) == before.end())
        std::filesystem::last_write_time(f, past + std::chrono::seconds(i));
  }
  EXPECT_EQ(keptFiles(dir.path()).size(), static_cast<std::size_t>(RasterCache::kMaxFiles));
  for (int i = 0; i < total; ++i)
    EXPECT_EQ(cache.has(kSvg + std::to_string(i), 2, 2, kFormat),
              i >= total - RasterCache::kMaxFiles)
        << i;
}

TEST(RasterCache, TheFolderOfARun) {
  struct Case {
    const char* what;
    const char* dataDir;
    const char* cacheHome;  // XDG_CACHE_HOME
    const char* switchedOff;
    std::string expected;
  };
  const Case cases[] = {
      {"beside the given data folder", "/data/hw", "/xdg", nullptr, "/data/hw/raster-cache"},
      {"in the user's cache folder", "", "/xdg", nullptr,
       "/xdg/BrindleCove/Hearthwood/raster-cache"},
      {"switched off", "/data/hw", "/xdg", "off", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const std::optional<std::string> savedXdg =
        oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    setenv("XDG_CACHE_HOME", c.cacheHome, 1);
    if (c.switchedOff) setenv("HW_RASTER_CACHE", c.switchedOff, 1);
    EXPECT_EQ(RasterCache::folderFor(c.dataDir).string(), c.expected);
    unsetenv("HW_RASTER_CACHE");
    if (savedXdg)
      setenv("XDG_CACHE_HOME", savedXdg->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
}

// Sprite textures on a software renderer, and the colour of a texture's pixel.
class CachedSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::thread::hardware_concurrency() < 2)
      GTEST_SKIP() << "pictures are drawn in bands, and so kept, only with worker threads";
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, kFormat);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  // A fresh run: new textures, the same cache folder.
  std::unique_ptr<SvgTextures> run() {
    auto t =
        std::make_unique<SvgTextures>(renderer_, Content(HW_SOURCE_DIR "/tests/fixtures/render"));
    t->useCache(dir_ / "cache");
    return t;
  }
  // The texture's pixel at (x, y) as 0xRRGGBB.
  std::uint32_t colourAt(SDL_Texture* texture, int x, int y) {
    SDL_Rect src{x, y, 1, 1}, dst{0, 0, 1, 1};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture, &src, &dst);
    SDL_RenderFlush(renderer_);
    std::uint8_t r, g, b;
    SDL_GetRGB(static_cast<const std::uint32_t*>(target_->pixels)[0], target_->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  }
  std::filesystem::path onlyFile() {
    auto files = keptFiles(dir_ / "cache");
    return files.size() == 1 ? files[0] : std::filesystem::path();
  }

  test::TempFolder dir_;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(CachedSprites, ALargeSpriteIsKeptAndReadBackOnTheNextRunNotDrawnAgain) {
  // quarters.svg at 500 × 300: large enough to be drawn in bands.
  auto first = run();
  const SvgTextures::Texture* t = first->get("quarters", 500, 300);
  ASSERT_TRUE(t && t->texture);
  EXPECT_EQ(colourAt(t->texture, 10, 10), 0xe03030u);
  const std::filesystem::path kept = onlyFile();
  ASSERT_FALSE(kept.empty()) << "the picture was not kept";

  // Pixels painted over under an intact header are not shown: drawn again, and the file
  // goes, so that the next run keeps the picture anew.
  const auto size = std::filesystem::file_size(kept);
  std::vector<char> green(size - 32);
  for (std::size_t i = 0; i + 3 < green.size(); i += 4) {
    // Opaque green in the renderer's alpha formats ARGB8888 and ABGR8888 alike.
    const std::uint32_t px = 0xff00ff00;
    std::memcpy(&green[i], &px, 4);
  }
  auto paintGreen = [&](bool withItsSum) {
    std::fstream io(kept, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(32);
    io.write(green.data(), static_cast<std::streamsize>(green.size()));
    if (!withItsSum) return;
    std::uint32_t sum = RasterCache::pixelSum(green.data(), 500, 300, 2000);
    io.seekp(20);
    io.write(reinterpret_cast<const char*>(&sum), 4);
  };
  paintGreen(false);
  auto painted = run();
  t = painted->get("quarters", 500, 300);
  ASSERT_TRUE(t && t->texture);
  EXPECT_EQ(colourAt(t->texture, 10, 10), 0xe03030u) << "damaged pixels shown";
  EXPECT_TRUE(onlyFile().empty());
  auto again = run();
  ASSERT_TRUE(again->get("quarters", 500, 300));
  ASSERT_EQ(onlyFile(), kept);
  EXPECT_EQ(std::filesystem::file_size(kept), size);

  // With a sum that fits them, a run that shows them read the file, not the SVG.
  paintGreen(true);
  auto second = run();
  t = second->get("quarters", 500, 300);
  ASSERT_TRUE(t && t->texture);
  EXPECT_EQ(colourAt(t->texture, 10, 10), 0x00ff00u) << "drawn again instead of read";

  // A damaged file is drawn again, and kept whole once more.
  std::filesystem::resize_file(kept, size / 2);
  auto third = run();
  t = third->get("quarters", 500, 300);
  ASSERT_TRUE(t && t->texture);
  EXPECT_EQ(colourAt(t->texture, 10, 10), 0xe03030u);
  EXPECT_EQ(colourAt(t->texture, 490, 290), 0xff8800u);
  EXPECT_EQ(std::filesystem::file_size(onlyFile()), size);
}

TEST_F(CachedSprites, SmallSpritesAreNotKept) {
  auto textures = run();
  ASSERT_TRUE(textures->get("quarters", 100, 60));
  EXPECT_TRUE(keptFiles(dir_ / "cache").empty());
}

}  // namespace
}  // namespace hw
