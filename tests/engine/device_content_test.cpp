// Content files are read as the store is: whatever sits at a scene's, the build list's or a
// picture's path in a user's --content or --overlay folder, a FIFO, a device or a huge file
// is refused naming the file, and the game goes on where it can.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/device/content.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// Puts `kind` at `file`: "fifo", "dev-zero" (a link to /dev/zero), "folder", "huge" (one
// byte past `cap`, sparse), or a regular file holding the text.
void place(const fs::path& file, const std::string& kind, std::size_t cap = kContentFileCap) {
  fs::create_directories(file.parent_path());
  if (kind == "fifo") {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  } else if (kind == "dev-zero") {
    fs::create_symlink("/dev/zero", file);
  } else if (kind == "folder") {
    fs::create_directory(file);
  } else if (kind == "huge") {
    TempFolder::write(file, "x");
    fs::resize_file(file, cap + 1);
  } else {
    TempFolder::write(file, kind);
  }
}

TEST(Content, OnlyARegularFileWithinTheCapIsRead) {
  struct Case {
    const char* kind;
    const char* why;
  };
  const Case refused[] = {{"fifo", "is not a regular file"},
                          {"dev-zero", "is not a regular file"},
                          {"folder", "is a folder, not a file"},
                          {"huge", "is larger than 4194304 bytes"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.kind);
    TempFolder root, overlay;
    place(root / "scenes/a.yaml", "the real one");
    place(overlay / "scenes/a.yaml", c.kind);
    Content content(root.path().string(), {overlay.path().string()});
    std::string whyNot;
    // The overlay's file answers, refused; the one below is not read in its place.
    EXPECT_FALSE(content.read("scenes/a.yaml", &whyNot).has_value());
    EXPECT_EQ(whyNot, (overlay / "scenes/a.yaml").string() + ": " + c.why);
    EXPECT_TRUE(content.exists("scenes/a.yaml"));
  }
  TempFolder root;
  place(root / "assets/a.svg", "<svg/>");
  fs::create_symlink(root / "assets/a.svg", root / "assets/b.svg");
  place(root / "assets/big.svg", "huge", kContentFileCap);
  Content content(root.path().string());
  EXPECT_EQ(content.read("assets/a.svg"), "<svg/>");
  EXPECT_EQ(content.read("assets/b.svg"), "<svg/>") << "a link to a regular file is read";
  EXPECT_FALSE(content.read("assets/big.svg").has_value());
  EXPECT_TRUE(content.read("assets/big.svg", nullptr, kPictureFileCap).has_value())
      << "pictures have a cap of their own";
  std::string whyNot;
  EXPECT_FALSE(content.read("assets/none.svg", &whyNot).has_value());
  EXPECT_NE(whyNot.find("none.svg: No such file"), std::string::npos) << whyNot;
  EXPECT_FALSE(content.exists("assets/none.svg"));
}

// The executable over an overlay holding one hostile file: it never hangs or runs out of
// memory, names the file, and goes on where it can (a picture shows the missing sign).
TEST(Content, TheGameRefusesAHostileContentFileAndGoesOnWhereItCan) {
  struct Case {
    const char* file;
    const char* kind;
    const char* options;
    int exitCode;
    const char* logged;
  };
  const Case cases[] = {
      {"scenes/build.yaml", "fifo", "--check-scenes", 1,
       "scenes/build.yaml: is not a regular file"},
      {"scenes/splash.yaml", "fifo", "--headless --scene 12 --frames 2", 1,
       "scenes/splash.yaml: is not a regular file); the current scene stays"},
      {"scenes/splash.yaml", "dev-zero", "--check-scenes", 1,
       "scenes/splash.yaml: is not a regular file)"},
      {"assets/sprites/logo.svg", "fifo", "--headless --scene 12 --frames 2 --screenshot s.png", 0,
       "missing sprite 'logo' ("},
      {"assets/sprites/logo.svg", "dev-zero", "--headless --scene 12 --frames 2 --screenshot s.png",
       0, "assets/sprites/logo.svg: is not a regular file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind);
    TempFolder dir;
    place(dir / "overlay" / c.file, c.kind);
    // `timeout` turns a hang into a failure rather than a stuck test run.
    std::string command = "cd " + dir.path().string() + " && timeout 60 " + HW_BINARY + " " +
                          c.options + " --content " + HW_SOURCE_DIR + " --overlay overlay" +
                          " --data-dir data 2>log";
    int status = std::system(command.c_str());
    std::string log = TempFolder::read(dir / "log");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace hw
