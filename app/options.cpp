// Command-line parsing with CLI11: it gives usage text, type checks and errors for free.
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/scene/data_node.h"

namespace hw {
namespace {

constexpr double kMaxSeconds = 1e7;  // about 115 days of frames
constexpr std::int64_t kMaxCount = static_cast<std::int64_t>(kMaxSeconds) * 60;

// A whole number from 1 to kMaxCount, written as digits only (CLI11 alone takes 1e3 badly
// and lets a number beyond 64 bits through as a run without end).
CLI::Validator countCheck(const char* what) {
  return CLI::Validator(
      [what](std::string& s) -> std::string {
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > kMaxCount)
          return std::string("expected ") + what + " from 1 to " + std::to_string(kMaxCount);
        return {};
      },
      "");
}

// Digits only, the whole text, within the type's range: from_chars alone takes a sign, and
// CLI11 wraps -1 round to the largest value.
template <class T>
bool parseDigits(std::string_view s, T& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// WIDTHxHEIGHT, digits only, with nothing before or after it; false when it is not that.
bool parseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  return x != std::string::npos && parseDigits(std::string_view(s).substr(0, x), w) &&
         parseDigits(std::string_view(s).substr(x + 1), h);
}

}  // namespace

std::string defaultContentDir() {
  // Next to the executable when installed; otherwise the source tree it was built from.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto share = exe.parent_path().parent_path() / "share" / "hearthwood";
    if (std::filesystem::exists(share / "scenes" / "build.yaml", ec)) return share.string();
  }
  return HW_CONTENT_DIR;
}

std::optional<int> parseOptions(int argc, char** argv, RunOptions& out) {
  CLI::App app{"Hearthwood: a touch game of homes, gardens and wood for children."};
  app.add_flag("--headless", out.headless, "no window, no audio device; fixed 1/60 s frames");
  auto* scene = app.add_option("--scene", out.scene, "start at this build index instead of 0")
                    ->check(CLI::NonNegativeNumber);
  app.add_option("--frames", out.frames, "quit after N frames")->check(countCheck("frames"));
  app.add_option("--seconds", out.seconds, "quit after S seconds of real (unscaled) time")
      ->check([](const std::string& s) -> std::string {
        // Also refuses nan and inf, which CLI11's number checks let through; the frame count
        // made from the seconds must fit.
        double v = 0;
        if (!parseNumber(s, v) || v <= 0 || v > kMaxSeconds)
          return "expected seconds above 0, at most " +
                 std::to_string(static_cast<int>(kMaxSeconds));
        return {};
      });
  auto* script =
      app.add_option("--script", out.script, "replay an input script (see docs/scripts.md)")
          ->check(CLI::ExistingFile);
  app.add_option("--monkey", out.monkey,
                 "headless: N random events from --scene, or from each scene of the build list, "
                 "checking the game's invariants (app/monkey.h); with --seed")
      ->check(countCheck("events"))
      ->excludes(script);
  app.add_option("--data-dir", out.dataDir, "where the persistent store lives")
      ->check([](const std::string& s) -> std::string {
        // An empty one would silently mean the user's own folder.
        return s.empty() ? "expected a folder, not an empty text" : "";
      });
  app.add_option("--content", out.contentDir, "the folder holding scenes/ and assets/")
      ->check(CLI::ExistingDirectory);
  app.add_option("--overlay", out.contentOverlays,
                 "a folder read before the content folder (test content holding only the files "
                 "it changes); repeated, the last is read first")
      ->check(CLI::ExistingDirectory);
  app.add_flag("--offline", out.offline, "network reachability starts as not reachable");
  auto* seed =
      app.add_option("--seed", out.seed,
                     "seed of every random choice (without it the grown-ups' gate asks new "
                     "questions at each launch)")
          ->check([](const std::string& s) -> std::string {
            std::uint64_t v = 0;
            return parseDigits(s, v) ? ""
                                     : "expected a seed of digits from 0 to 18446744073709551615";
          });
  app.add_option("--screenshot", out.screenshot, "write a PNG of the last frame");
  std::string screen;
  app.add_option("--screen", screen,
                 "screen size in pixels, WIDTHxHEIGHT (window and headless; default 1280x720)")
      ->check([](const std::string& s) -> std::string {
        int w = 0, h = 0;
        if (!parseScreen(s, w, h) || w < 160 || h < 120 || w > 8192 || h > 8192)
          return "expected WIDTHxHEIGHT between 160x120 and 8192x8192";
        return {};
      });
  std::string renderer = kDefaultRenderer == RendererChoice::Software ? "software" : "accelerated";
  app.add_option("--renderer", renderer,
                 "how pictures are drawn, in the window and in headless screenshots: software "
                 "(SDL's, on the CPU) or accelerated (the GPU's: OpenGL, OpenGL ES 2, WebGL); "
                 "default " +
                     renderer)
      ->check(CLI::IsMember({"software", "accelerated"}));
  app.add_flag("--check-scenes", out.checkScenes,
               "load and validate every scene of the build list; exit 1 on any error");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s\nusage: %s [options]   (--help lists them)\n", e.what(),
                 argc > 0 ? argv[0] : "hearthwood");
    return 2;
  }
  if (!screen.empty()) parseScreen(screen, out.screenWidth, out.screenHeight);
  out.renderer = renderer == "accelerated" ? RendererChoice::Accelerated : RendererChoice::Software;
  out.sceneGiven = scene->count() > 0;
  out.seedGiven = seed->count() > 0;
  if (out.monkey) out.headless = true;
  if (out.contentDir.empty()) out.contentDir = defaultContentDir();
  return std::nullopt;
}

}  // namespace hw
