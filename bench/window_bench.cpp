// Whole-process runs of the executable beside a bare SDL2 program doing the least the same
// job needs (bench/peers/bare_sdl_window.cpp), in the same run, each as a user starts it:
//   first_frame/*          process start to the first presented frame of the home scene
//                          (the line "first frame presented", HW_MARK_FIRST_FRAME=1), on a
//                          first launch (fresh data folder and raster cache) and a repeat one;
//                          quit_ms is the time from that frame (the last: --frames 1) to exit
//   whole_run/*            process start to exit of a one-frame headless run
//   headless_screenshot/*  process start to exit of a one-frame run that writes a PNG
//   peak_memory/*          peak resident memory of the windowed home scene over two seconds,
//                          first launch (privacy panel, nothing cached) and repeat launch
// The game always gets a temporary --data-dir and opens sound as for a player (without a sound
// card: ALSA probed, then the dummy driver); "silent" skips the probe. "dummy" runs use SDL's
// dummy video driver (no display); "x11" runs need one (xvfb-run -a, see
// bench/run_window_benchmarks.sh) and are skipped without it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kMarker = "first frame presented";

struct Run {
  double toMarker = -1;  // seconds from spawn to the marker line; -1 when never seen
  double toExit = 0;
  double peakMiB = 0;
  int status = -1;
};

// Spawns argv with `env` added to (or replacing in) this process's environment, reads its
// standard error for the marker line and waits for it to end.
Run spawnAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& add : env)
      if (entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0) replaced = true;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  Run run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  auto start = std::chrono::steady_clock::now();
  auto since = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned == 0) {
    std::string pending;
    char buf[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buf, sizeof buf)) > 0) {
      if (run.toMarker >= 0) continue;
      pending.append(buf, static_cast<std::size_t>(got));
      if (pending.find(kMarker) != std::string::npos) run.toMarker = since();
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.toExit = since();
    run.peakMiB = usage.ru_maxrss / 1024.0;
    run.status = status;
  }
  close(pipeFds[0]);
  return run;
}

enum class Measure { FirstFrame, Exit };

// Where the game keeps its store and raster cache: a fresh folder for every run (a first
// launch: privacy panel, nothing cached), or one folder kept for the benchmark and filled by
// an untimed run first (a repeat launch). Never the user's own folders.
enum class Folder { None, Fresh, Kept };

struct Scenario {
  const char* name;
  bool needsDisplay;
  Measure measure;
  Folder folder;
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

const std::string kPng = "/tmp/hw-window-bench-" + std::to_string(getpid()) + ".png";

std::vector<Scenario> scenarios() {
  // HW_BENCH_GAME runs another build of the game (a build of main, for a paired comparison).
  const char* other = std::getenv("HW_BENCH_GAME");
  const std::string game = other && *other ? other : HW_BINARY, bare = HW_BARE_WINDOW;
  // The game opens sound as it does for a player: on a machine without a sound card SDL probes
  // ALSA and the game falls back to the dummy driver. The bare peer opens no audio.
  const std::string dummy = "SDL_VIDEODRIVER=dummy", mark = "HW_MARK_FIRST_FRAME=1";
  using M = Measure;
  using F = Folder;
  const std::vector<std::string> oneFrame{game, "--frames", "1"};
  return {
      {"first_frame/dummy/bare_sdl2", false, M::FirstFrame, F::None, {bare}, {dummy}},
      {"first_frame/dummy/hearthwood_first_launch",
       false,
       M::FirstFrame,
       F::Fresh,
       oneFrame,
       {dummy, mark}},
      {"first_frame/dummy/hearthwood_repeat_launch",
       false,
       M::FirstFrame,
       F::Kept,
       oneFrame,
       {dummy, mark}},
      {"first_frame/x11/bare_sdl2", true, M::FirstFrame, F::None, {bare}, {}},
      {"first_frame/x11/hearthwood_first_launch", true, M::FirstFrame, F::Fresh, oneFrame, {mark}},
      {"first_frame/x11/hearthwood_repeat_launch", true, M::FirstFrame, F::Kept, oneFrame, {mark}},
      {"first_frame/x11/hearthwood_silent",
       true,
       M::FirstFrame,
       F::Kept,
       oneFrame,
       {mark, "SDL_AUDIODRIVER=dummy"}},
      {"whole_run/dummy/bare_sdl2", false, M::Exit, F::None, {bare}, {dummy}},
      {"whole_run/dummy/hearthwood_headless",
       false,
       M::Exit,
       F::Kept,
       {game, "--headless", "--frames", "1"},
       {dummy}},
      {"headless_screenshot/bare_sdl2", false, M::Exit, F::None, {bare, "--png", kPng}, {dummy}},
      {"headless_screenshot/hearthwood",
       false,
       M::Exit,
       F::Kept,
       {game, "--headless", "--frames", "1", "--screenshot", kPng},
       {dummy}},
      {"peak_memory/x11/bare_sdl2", true, M::Exit, F::None, {bare, "--seconds", "2"}, {}},
      {"peak_memory/x11/hearthwood_first_launch",
       true,
       M::Exit,
       F::Fresh,
       {game, "--seconds", "2"},
       {}},
      {"peak_memory/x11/hearthwood_repeat_launch",
       true,
       M::Exit,
       F::Kept,
       {game, "--seconds", "2"},
       {}},
  };
}

std::string makeFolder() {
  char name[] = "/tmp/hw-window-bench-XXXXXX";
  return mkdtemp(name) ? name : "";
}

// The game's arguments with its store in `folder` (the raster cache goes beside it).
std::vector<std::string> inFolder(std::vector<std::string> argv, const std::string& folder) {
  argv.insert(argv.begin() + 1, {"--data-dir", folder + "/data"});
  return argv;
}

void BM_Process(benchmark::State& state, const Scenario& s) {
  if (s.needsDisplay && !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return;
  }
  std::string kept;
  if (s.folder == Folder::Kept) {
    kept = makeFolder();
    spawnAndWait(inFolder(s.argv, kept), s.env);  // the first launch fills it
  }
  double peak = 0;
  std::vector<double> quits;
  for (auto _ : state) {
    std::string fresh = s.folder == Folder::Fresh ? makeFolder() : "";
    const std::string& folder = s.folder == Folder::Fresh ? fresh : kept;
    Run run = spawnAndWait(s.folder == Folder::None ? s.argv : inFolder(s.argv, folder), s.env);
    if (!fresh.empty()) std::filesystem::remove_all(fresh);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError(("the run failed: " + s.argv[0]).c_str());
      break;
    }
    if (s.measure == Measure::FirstFrame && run.toMarker < 0) {
      state.SkipWithError("no first-frame line");
      break;
    }
    state.SetIterationTime(s.measure == Measure::FirstFrame ? run.toMarker : run.toExit);
    peak = std::max(peak, run.peakMiB);
    if (run.toMarker >= 0) quits.push_back((run.toExit - run.toMarker) * 1000);
  }
  if (!kept.empty()) std::filesystem::remove_all(kept);
  state.counters["peak_MiB"] = peak;
  // From the first (and, with --frames 1, last) presented frame to the end of the process.
  if (!quits.empty()) {
    std::sort(quits.begin(), quits.end());
    state.counters["quit_ms"] = quits[quits.size() / 2];
  }
}

const bool registered = [] {
  static const std::vector<Scenario> all = scenarios();
  for (const Scenario& s : all) {
    bool memory = std::strncmp(s.name, "peak_memory", 11) == 0;
    benchmark::RegisterBenchmark(s.name, BM_Process, s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(memory ? 3 : 15);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
