// Screenshots: the service the script player calls, the last frame of a run, and the
// executable's --screenshot windowed and headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
  // The file is read whole as bytes. Width and height sit at offsets 16 and 20 of the header, four
  // bytes each, most significant first.
  std::string data = test::TempFolder::read(file);
  // Byte 23 is the last one read below, so a length of 24 keeps be() inside the string. The
  // compare starts at 1 because the signature's first byte is not a letter.
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The cast stops bytes above 127 from being sign-extended into the higher bits. Bytes 0, 0, 5,
    // 0 give 5 * 256 = 1280.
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
  // This only takes the request: the file appears with the next frame(), so the existence check
  // has to stay between the two calls.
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
  // Drawing is on, but no frame() has run, so there is a backend with nothing to save.
  ASSERT_TRUE(render->drawOffscreen());
  EXPECT_FALSE(render->saveLastFrame((dir / "none.png").string()));
  EXPECT_TRUE(log.hasErrorContaining("no frame was drawn"));
  // A frame has to exist from here on, so that the second failure comes from the path alone.
  ASSERT_TRUE(runtime.boot(0));
  runtime.frame();
  std::string bad = (dir / "no/such/folder/shot.png").string();
  EXPECT_FALSE(render->saveLastFrame(bad));
  EXPECT_TRUE(log.hasErrorContaining("cannot write screenshot " + bad));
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
    auto file = dir / (std::string(c.what) + ".png");
    std::string command = std::string(HW_BINARY) + " " + c.options + " --content " +
                          test::kRenderFixture + " --data-dir " + (dir / "data").string() +
                          " --screenshot " + file.string() + " 2>" + (dir / "log").string();
    // The wait status is 0 only when the command exited normally with code 0. Each run's 2>
    // rewrites the log, so the message shows this case's output.
    EXPECT_EQ(std::system(command.c_str()), 0) << c.what << test::TempFolder::read(dir / "log");
    EXPECT_EQ(pngSize(file), (std::pair<std::uint32_t, std::uint32_t>{1280, 720})) << c.what;
  }
  std::string bad = std::string(HW_BINARY) + " --headless --frames 2 --content " +
                    test::kRenderFixture + " --data-dir " + (dir / "data").string() +
                    " --screenshot " + (dir / "missing/x.png").string() + " 2>" +
                    (dir / "log").string();
  int status = std::system(bad.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, hence the order. Asking for exactly 1
  // keeps a crash from passing as a reported failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(test::TempFolder::read(dir / "log").find("cannot write screenshot"), std::string::npos);
}

}  // namespace
}  // namespace hw
