// Screenshots: the service the script player calls, the last frame of a run, and the
// executable's --screenshot windowed and headless.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "app/runtime.h"
#include "engine/render/render_system.h"
#include "support/log_capture.h"
#include "support/render_fixture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

// Width and height from a PNG's header; zeros when the file is not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::filesystem::path& file) {
  std::string data = test::TempFolder::read(file);
  // A PNG opens with an 8-byte signature, whose second to fourth bytes spell PNG, then the first
  // chunk's 4-byte length and 4-byte name. The width therefore sits at byte 16 and the height at
  // byte 20, and 24 bytes are the least that hold both.
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Builds the number from its most significant byte down: 00 00 02 D0 gives 2 << 8 | 0xD0 =
    // 720. The cast matters where char is signed, as 0xD0 would otherwise turn negative and set
    // all the higher bits.
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(data[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

TEST(Screenshots, TheServiceWritesThisFrameAndHeadlessWorldsStartDrawingForIt) {
  test::LogCapture log(true);
  test::TempFolder dir;
  Runtime runtime(test::renderFixtureConfig());
  ASSERT_TRUE(runtime.boot(0));
  runtime.frame();
  auto* render = runtime.world().system<RenderSystem>();
  EXPECT_FALSE(render->backend().drawsPictures()) << "headless worlds draw nothing by default";
  auto* shots = runtime.world().system<Screenshotter>();
  ASSERT_NE(shots, nullptr);
  auto file = dir / "step.png";
  // True here only says that the request was taken; the file appears during the next frame(), so
  // its size and the log line are checked after that.
  ASSERT_TRUE(shots->screenshot(file.string()));
  EXPECT_FALSE(std::filesystem::exists(file)) << "written when the frame is drawn";
  runtime.frame();
  EXPECT_EQ(pngSize(file), (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
  EXPECT_TRUE(log.has("screenshot written: " + file.string()));
}

TEST(Screenshots, FailuresAreReportedNotSilent) {
  test::LogCapture log(true);
  test::TempFolder dir;
  Runtime runtime(test::renderFixtureConfig());
  auto* render = runtime.world().system<RenderSystem>();
  // Drawing is switched on before boot, with no frame run yet, so the first save fails for want of
  // a frame and not for want of a drawing backend.
  ASSERT_TRUE(render->drawOffscreen());
  EXPECT_FALSE(render->saveLastFrame((dir / "none.png").string()));
  EXPECT_TRUE(log.hasErrorContaining("no frame was drawn"));
  ASSERT_TRUE(runtime.boot(0));
  // Now there is a frame to save, which leaves the missing folder as the only reason for the
  // second failure.
  runtime.frame();
  std::string bad = (dir / "no/such/folder/shot.png").string();
  EXPECT_FALSE(render->saveLastFrame(bad));
  EXPECT_TRUE(log.hasErrorContaining("cannot write screenshot " + bad));
}

// A screenshot is written whole or is an error: a link at the path is not followed, a file of
// another kind is left alone, and a disk that fills up leaves the old picture in place.
TEST(Screenshots, ATargetThatIsNoPlainFileOrAFullDiskIsAnErrorThatTouchesNothing) {
  test::LogCapture log(true);
  test::TempFolder dir;
  Runtime runtime(test::renderFixtureConfig());
  auto* render = runtime.world().system<RenderSystem>();
  ASSERT_TRUE(render->drawOffscreen());
  ASSERT_TRUE(runtime.boot(0));
  runtime.frame();

  test::TempFolder::write(dir / "victim.txt", "keep me");
  std::filesystem::create_symlink(dir / "victim.txt", dir / "link.png");
  std::filesystem::create_directory(dir / "folder.png");
  // Opening a FIFO to write blocks until something reads it, so a save that opened the path before
  // looking at its kind would hang the test here.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {(dir / "link.png").string(), "is a link; it is not followed"},
      {(dir / "folder.png").string(), "is not a regular file"},
      {(dir / "fifo.png").string(), "is not a regular file"},
      {"/dev/full", "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(render->saveLastFrame(c.path));
    // The path is expected twice: once from the screenshot message and once at the head of the
    // reason, which names the file it is about.
    EXPECT_TRUE(
        log.hasErrorContaining("cannot write screenshot " + c.path + ": " + c.path + " " + c.why));
  }
  EXPECT_EQ(test::TempFolder::read(dir / "victim.txt"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));

  // A full disk: writes past a few bytes fail (EFBIG) as they would with ENOSPC.
  const auto old = dir / "old.png";
  // Written before the limit is lowered, and at 15 bytes well under it, so any change to this text
  // comes from the failed save.
  test::TempFolder::write(old, "the old picture");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write past the
  // limit returns an error that the save can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit goes down. The hard limit stays as it was, so that an unprivileged process
  // may raise the soft one again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for every file this process writes, so the result is kept in a variable and
  // checked only once the limit is back.
  const bool written = render->saveLastFrame(old.string());
  ::setrlimit(RLIMIT_FSIZE, &before);
  // Restored after the limit, not before, so that no write in between can meet the small limit
  // with the deadly default action in force.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_TRUE(log.hasErrorContaining("cannot write screenshot " + old.string() + ": cannot write"));
  EXPECT_EQ(test::TempFolder::read(old), "the old picture");
  // The five entries are victim.txt, link.png, folder.png, fifo.png and old.png; a sixth would be
  // a leftover of the failed save.
  std::size_t files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 5u) << "no temp file is left beside the picture";
  for (const std::string& line : log.lines)
    EXPECT_EQ(line.find("screenshot written"), std::string::npos) << line;
}

// A script's screenshot stays in the working folder and never writes through a link: the
// step fails, naming its line, and what the links point at is untouched.
TEST(Screenshots, AScriptsScreenshotIsWrittenOnlyUnderTheWorkingFolder) {
  test::TempFolder work, elsewhere;
  test::TempFolder::write(elsewhere / "victim.txt", "keep me");
  // The folder itself is a link here, so out/shot.png reads like a path inside the working folder
  // but resolves to one outside it. The second link tests the other way out, where the last part
  // of the path is the link.
  std::filesystem::create_symlink(elsewhere.path(), work / "out");
  std::filesystem::create_symlink(elsewhere / "victim.txt", work / "link.png");
  struct Case {
    const char* step;
    const char* logged;
  };
  const Case cases[] = {
      {"screenshot out/shot.png", "is outside the working folder"},
      {"screenshot link.png", "link.png is a link; it is not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The step is the script's first line, which is why the log must name t.script:1.
    test::TempFolder::write(work / "t.script", std::string("0.1 ") + c.step + "\n");
    // The cd makes the temp folder the working folder of the run, and the data folder, script and
    // log are all named relative to it.
    std::string command = "cd " + work.path().string() + " && " + HW_BINARY +
                          " --headless --content " + test::kRenderFixture +
                          " --data-dir data --script t.script 2>log";
    int status = std::system(command.c_str());
    std::string log = test::TempFolder::read(work / "log");
    // Asks for exactly 1, not just any failure: a crash, which a shell reports as 128 plus the
    // signal number, must not pass for a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_NE(log.find("t.script:1"), std::string::npos) << log;
  }
  EXPECT_EQ(test::TempFolder::read(elsewhere / "victim.txt"), "keep me");
  std::size_t files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(elsewhere.path()))
    ++files;
  // Only victim.txt may be there; a second file would be shot.png written through the linked
  // folder.
  EXPECT_EQ(files, 1u);
}

TEST(Screenshots, TheExecutableWritesTheLastFrameWindowedAndHeadless) {
  test::TempFolder dir;
  struct Case {
    const char* what;
    const char* options;
  };
  // ctest runs with SDL_VIDEODRIVER=dummy, so the windowed run needs no display.
  const Case cases[] = {{"headless", "--headless --frames 3"}, {"windowed", "--frames 3"}};
  for (const Case& c : cases) {
    // Each mode has its own file, so the windowed run cannot pass on the picture the headless run
    // left.
    auto file = dir / (std::string(c.what) + ".png");
    std::string command = std::string(HW_BINARY) + " " + c.options + " --content " +
                          test::kRenderFixture + " --data-dir " + (dir / "data").string() +
                          " --screenshot " + file.string() + " 2>" + (dir / "log").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << c.what << test::TempFolder::read(dir / "log");
    EXPECT_EQ(pngSize(file), (std::pair<std::uint32_t, std::uint32_t>{1280, 720})) << c.what;
  }
  // The folder of this path does not exist, so the save fails and the run must show it in its exit
  // status as well as in the log.
  std::string bad = std::string(HW_BINARY) + " --headless --frames 2 --content " +
                    test::kRenderFixture + " --data-dir " + (dir / "data").string() +
                    " --screenshot " + (dir / "missing/x.png").string() + " 2>" +
                    (dir / "log").string();
  int status = std::system(bad.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(test::TempFolder::read(dir / "log").find("cannot write screenshot"), std::string::npos);
}

}  // namespace
}  // namespace hw
