// The accelerated renderer draws what the software one draws: every scene of the build list is
// played headless to a busy moment (its level script, cut at a time into it) and its last
// frame is taken with SDL's software renderer and with each GPU path that can be made here
// (OpenGL through GLX, OpenGL ES 2 through EGL; under Mesa, llvmpipe), then the pictures are
// compared pixel by pixel within kTolerance. A window's screenshot is compared too: its
// presented pixels are gone, so the last frame is drawn again for it.
//
//   renderer_pictures BINARY SOURCE_DIR WORK_DIR
//
// Exits 0 when every picture matches, 1 naming each that does not, 77 (skipped) when no GPU
// path can be made (no display, no GL).
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Plain copies land on the same whole pixels with both, so they differ only by blending's
// rounding (a few levels). Turned, scaled and stretched pictures (particles, a swinging hand, a
// growing button) are sampled bilinearly on the GPU and by SDL's own rules in software, so
// their rims differ by more: up to 0.2% of the pixels by more than 48 levels in the scenes'
// busy moments. A wrong texture, tint, clip, order or blending shows over far more. A pixel
// counts as different when a channel differs by more than `channel`; at most `share` of the
// pixels may.
struct Tolerance {
  int channel = 48;
  double share = 0.005;
};
constexpr Tolerance kTolerance;

// The busy moment of each scene of the build list, by name: a level is played to it by its
// script (tests/scripts/levels/NAME.script), the others play on their own. The scene's index
// comes from scenes/build.yaml, so that it cannot drift from the name.
struct Moment {
  const char* name;
  double seconds;
  bool byScript;
};

const Moment kMoments[] = {
    {"home", 1.0, false},  // first launch: the privacy panel over the dim
    {"loading", 1.5, false},  {"garden", 2.4, true},      {"tree_cutting", 3.0, true},
    {"car_drive", 2.0, true}, {"house_front", 1.8, true}, {"crane", 3.0, true},
    {"bedroom", 1.6, true},   {"kitchen", 2.2, true},     {"living_room", 1.6, true},
    {"grinder", 2.0, true},   {"quiz", 2.5, true},        {"splash", 1.0, false},
    {"ads_test", 1.0, false},
};

struct Case {
  std::string name;
  int scene = 0;
  std::string script;  // under tests/scripts/levels (empty: the scene plays on its own)
  double seconds = 0;
};

// A GPU path: SDL's render driver and how video reaches it.
struct Path {
  const char* name;
  std::vector<std::string> env;
};

// LeakSanitizer is off in them: libdbus and the GL driver (unloaded by the time it looks) keep
// allocations of their own to the end; the software runs are leak-checked.
const Path kPaths[] = {
    {"opengl", {"SDL_RENDER_DRIVER=opengl", "ASAN_OPTIONS=detect_leaks=0"}},
    {"opengles2",
     {"SDL_RENDER_DRIVER=opengles2", "SDL_VIDEO_X11_FORCE_EGL=1", "ASAN_OPTIONS=detect_leaks=0"}},
};

// Runs the program with the environment plus `env`, standard error into `log`; its exit code.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env,
        const fs::path& log) {
  std::vector<std::string> envStrings(env);
  envStrings.emplace_back("SDL_AUDIODRIVER=dummy");
  auto named = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e; ++e)
    if (std::none_of(envStrings.begin(), envStrings.end(),
                     [&](const std::string& s) { return named(s) == named(*e); }))
      envStrings.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readText(const fs::path& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// A case for each scene of scenes/build.yaml ("N: NAME.yaml" lines), in its order; empty, with
// the reason on standard error, when a scene has no moment above or a moment no scene.
std::vector<Case> casesOf(const fs::path& source) {
  std::vector<Case> cases;
  const std::string list = readText(source / "scenes/build.yaml");
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(at, end - at);
    at = end + 1;
    int scene = -1, used = 0;
    char file[128];
    if (std::sscanf(line.c_str(), " %d: %127[A-Za-z0-9_].yaml%n", &scene, file, &used) != 2 ||
        used == 0)
      continue;
    auto moment = std::find_if(std::begin(kMoments), std::end(kMoments),
                               [&](const Moment& m) { return std::string(m.name) == file; });
    if (moment == std::end(kMoments)) {
      std::fprintf(stderr, "scene %d (%s.yaml) has no busy moment here\n", scene, file);
      return {};
    }
    cases.push_back(
        {file, scene, moment->byScript ? std::string(file) + ".script" : "", moment->seconds});
  }
  if (cases.size() != std::size(kMoments)) {
    std::fprintf(stderr, "%zu busy moments for %zu scenes of the build list\n", std::size(kMoments),
                 cases.size());
    return {};
  }
  return cases;
}

struct Shot {
  fs::path png;
  std::string why;  // empty: written
};

// The case's busy moment drawn with `renderer` (plus `env`), written to WORK/NAME.png.
Shot take(const std::string& binary, const fs::path& source, const fs::path& work, const Case& c,
          const std::string& name, const std::string& renderer, const std::vector<std::string>& env,
          bool windowed = false) {
  fs::path folder = work / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  Shot shot{folder / "frame.png", {}};
  std::vector<std::string> args{binary,         "--headless",
                                "--renderer",   renderer,
                                "--scene",      std::to_string(c.scene),
                                "--seconds",    std::to_string(c.seconds),
                                "--data-dir",   (folder / "data").string(),
                                "--screenshot", shot.png.string()};
  // In a window the run is timed by the real clock, so its picture is near the headless one's.
  if (windowed) args.erase(args.begin() + 1);
  if (!c.script.empty()) {
    args.push_back("--script");
    args.push_back((source / "tests/scripts/levels" / c.script).string());
  }
  int code = run(args, env, folder / "stderr.txt");
  // A script cut short ends the run with 1 ("the run ended before this step"): the picture
  // of its last frame is what is wanted.
  if ((code != 0 && code != 1) || !fs::exists(shot.png))
    shot.why = "exit " + std::to_string(code) + ": " + readText(folder / "stderr.txt");
  return shot;
}

SDL_Surface* loadRgba(const fs::path& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

struct Difference {
  bool sameSize = false;
  int maxChannel = 0;
  double share = 0;  // of the pixels over kTolerance.channel
};

Difference compare(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  if (a->w != b->w || a->h != b->h) return d;
  d.sameSize = true;
  long over = 0;
  for (int y = 0; y < a->h; ++y) {
    auto* pa = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
    auto* pb = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int ch = 0; ch < 3; ++ch)
        worst = std::max(worst, std::abs(pa[4 * x + ch] - pb[4 * x + ch]));
      d.maxChannel = std::max(d.maxChannel, worst);
      if (worst > kTolerance.channel) ++over;
    }
  }
  d.share = static_cast<double>(over) / (static_cast<double>(a->w) * a->h);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s BINARY SOURCE_DIR WORK_DIR\n", argv[0]);
    return 2;
  }
  const std::string binary = argv[1];
  const fs::path source = argv[2], work = argv[3];
  fs::create_directories(work);
  const std::vector<Case> cases = casesOf(source);
  if (cases.empty()) return 1;
  // The GPU paths that can draw here: each draws the first case, or is left out.
  std::vector<const Path*> paths;
  for (const Path& p : kPaths) {
    Shot probe =
        take(binary, source, work, cases[0], std::string("probe_") + p.name, "accelerated", p.env);
    if (probe.why.empty())
      paths.push_back(&p);
    else
      std::printf("%s: cannot draw here (%s)\n", p.name, probe.why.c_str());
  }
  if (paths.empty()) {
    std::printf("no GPU path can be made here: skipped\n");
    return 77;
  }
  int failures = 0;
  for (const Case& c : cases) {
    Shot software = take(binary, source, work, c, c.name + "_software", "software", {});
    if (!software.why.empty()) {
      std::printf("FAIL %s: the software picture: %s\n", c.name.c_str(), software.why.c_str());
      ++failures;
      continue;
    }
    SDL_Surface* reference = loadRgba(software.png);
    for (const Path* p : paths) {
      // The first case (a layer under the privacy panel) is also taken from a window.
      for (bool windowed : {false, true}) {
        if (windowed && &c != &cases[0]) continue;
        std::string label = c.name + " " + p->name + (windowed ? " window" : "");
        Shot gpu =
            take(binary, source, work, c, c.name + "_" + p->name + (windowed ? "_window" : ""),
                 "accelerated", p->env, windowed);
        SDL_Surface* picture = gpu.why.empty() ? loadRgba(gpu.png) : nullptr;
        if (!reference || !picture) {
          std::printf("FAIL %s: no picture: %s\n", label.c_str(), gpu.why.c_str());
          ++failures;
        } else {
          Difference d = compare(reference, picture);
          bool ok = d.sameSize && d.share <= kTolerance.share;
          std::printf(
              "%s %s: %.3f%% of pixels differ by more than %d (at most %.1f%%), the most %d\n",
              ok ? "ok  " : "FAIL", label.c_str(), 100 * d.share, kTolerance.channel,
              100 * kTolerance.share, d.maxChannel);
          if (!ok) ++failures;
        }
        if (picture) SDL_FreeSurface(picture);
      }
    }
    if (reference) SDL_FreeSurface(reference);
  }
  std::printf("%d of %zu pictures differ (pictures in %s)\n", failures,
              (cases.size() + 1) * paths.size(), work.c_str());
  return failures ? 1 : 0;
}
