// Whole-process runs of the executable, each beside a bare SDL2 program doing the least the
// same job needs (bench/peers/bare_sdl_window.cpp), as a user starts them. Every iteration runs
// both as separate processes, one after the other, the order alternating, so a busy machine
// slows both alike; the time is the game's, and the counters are medians over the iterations:
// the peer's time (peer_ms), the ratio of the two medians (ratio), the peak resident memory of
// each (peak_MiB, peer_peak_MiB) and their ratio (peak_ratio).
//   first_frame/*          process start to the first presented frame of the home scene
//                          (the line "first frame presented", HW_MARK_FIRST_FRAME=1), on a
//                          first launch (fresh data folder and caches) and a repeat one;
//                          quit_ms is the time from that frame (the last: --frames 1) to exit
//   whole_run/*            process start to exit of a one-frame headless run
//   headless_screenshot/*  process start to exit of a one-frame run that writes a PNG
//   peak_memory/*          the windowed home scene for three seconds, first launch (privacy
//                          panel, nothing cached) and repeat launch; read peak_MiB
// The game always gets a temporary --data-dir and opens sound as for a player (without a sound
// card: ALSA probed, then the dummy driver); "silent" skips the probe. "dummy" runs use SDL's
// dummy video driver (no display); "x11" runs need one (xvfb-run -a, see
// bench/run_window_benchmarks.sh) and are skipped without it. Pin the binary to one core
// (taskset -c N) to compare like with like: both sides inherit it.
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

#include "bench/smoke.h"

extern char** environ;

namespace {

using hw::bench::smokeRun;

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

// Where the game keeps its store and caches: a fresh folder for every run (a first launch:
// privacy panel, nothing cached), or one folder kept for the benchmark and filled by an
// untimed run first (a repeat launch). Never the user's own folders.
enum class Folder { Fresh, Kept };

struct Scenario {
  const char* name;
  bool needsDisplay;
  Measure measure;
  Folder folder;
  std::vector<std::string> game, peer;  // argv of each
  std::vector<std::string> env;         // both sides run with it
};

const std::string kPng = "/tmp/hw-window-bench-" + std::to_string(getpid()) + ".png";

std::vector<Scenario> scenarios() {
  // HW_BENCH_GAME runs another build of the game (a build of main, for a paired comparison).
  const char* other = std::getenv("HW_BENCH_GAME");
  const std::string game = other && *other ? other : HW_BINARY, bare = HW_BARE_WINDOW;
  // The game opens sound as it does for a player: on a machine without a sound card SDL probes
  // ALSA and the game falls back to the dummy driver. The bare peer opens no audio.
  const std::string dummy = "SDL_VIDEODRIVER=dummy", mark = "HW_MARK_FIRST_FRAME=1";
  const std::string seconds = smokeRun() ? "0.2" : "3";
  using M = Measure;
  using F = Folder;
  const std::vector<std::string> oneFrame{game, "--frames", "1"},
      headless{game, "--headless", "--frames", "1"};
  const std::vector<std::string> windowed{game, "--seconds", seconds};
  const std::vector<std::string> bareFrame{bare}, bareWindowed{bare, "--seconds", seconds};
  return {
      {"first_frame/dummy/first_launch",
       false,
       M::FirstFrame,
       F::Fresh,
       oneFrame,
       bareFrame,
       {dummy, mark}},
      {"first_frame/dummy/repeat_launch",
       false,
       M::FirstFrame,
       F::Kept,
       oneFrame,
       bareFrame,
       {dummy, mark}},
      {"first_frame/x11/first_launch", true, M::FirstFrame, F::Fresh, oneFrame, bareFrame, {mark}},
      {"first_frame/x11/repeat_launch", true, M::FirstFrame, F::Kept, oneFrame, bareFrame, {mark}},
      {"first_frame/x11/silent_repeat_launch",
       true,
       M::FirstFrame,
       F::Kept,
       oneFrame,
       bareFrame,
       {mark, "SDL_AUDIODRIVER=dummy"}},
      {"whole_run/dummy/headless", false, M::Exit, F::Kept, headless, bareFrame, {dummy}},
      {"headless_screenshot",
       false,
       M::Exit,
       F::Kept,
       {game, "--headless", "--frames", "1", "--screenshot", kPng},
       {bare, "--png", kPng},
       {dummy}},
      {"peak_memory/x11/first_launch", true, M::Exit, F::Fresh, windowed, bareWindowed, {}},
      {"peak_memory/x11/repeat_launch", true, M::Exit, F::Kept, windowed, bareWindowed, {}},
  };
}

std::string makeFolder() {
  char name[] = "/tmp/hw-window-bench-XXXXXX";
  return mkdtemp(name) ? name : "";
}

// The game's arguments with its store in `folder` (the caches go beside it), and the content
// HW_BENCH_CONTENT names: an older build (HW_BENCH_GAME) reads the scenes and art of its own
// commit, not today's.
std::vector<std::string> inFolder(std::vector<std::string> argv, const std::string& folder) {
  argv.insert(argv.begin() + 1, {"--data-dir", folder + "/data"});
  if (const char* content = std::getenv("HW_BENCH_CONTENT"); content && *content)
    argv.insert(argv.begin() + 1, {"--content", content});
  return argv;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What one side's runs gave.
struct Side {
  std::vector<double> seconds, peakMiB, quitMs;
};

const char* const kCounters[] = {"peer_ms",    "ratio",   "peak_MiB",    "peer_peak_MiB",
                                 "peak_ratio", "quit_ms", "peer_quit_ms"};

void BM_Process(benchmark::State& state, const Scenario& s) {
  // Every run has every counter, a skipped one too: a CSV's columns are the first run's.
  for (const char* c : kCounters) state.counters[c] = 0;
  if (s.needsDisplay && !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return;
  }
  std::string kept;
  if (s.folder == Folder::Kept) {
    kept = makeFolder();
    spawnAndWait(inFolder(s.game, kept), s.env);  // the first launch fills it
  }
  Side game, peer;
  // One run of either side; false (the benchmark skipped) when it failed.
  auto runSide = [&](bool isGame) {
    std::string fresh = isGame && s.folder == Folder::Fresh ? makeFolder() : "";
    const std::string& folder = fresh.empty() ? kept : fresh;
    Run run = spawnAndWait(isGame ? inFolder(s.game, folder) : s.peer, s.env);
    if (!fresh.empty()) std::filesystem::remove_all(fresh);
    const std::string& program = isGame ? s.game[0] : s.peer[0];
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError(("the run failed: " + program).c_str());
      return false;
    }
    if (s.measure == Measure::FirstFrame && run.toMarker < 0) {
      state.SkipWithError(("no first-frame line: " + program).c_str());
      return false;
    }
    Side& side = isGame ? game : peer;
    side.seconds.push_back(s.measure == Measure::FirstFrame ? run.toMarker : run.toExit);
    side.peakMiB.push_back(run.peakMiB);
    if (run.toMarker >= 0) side.quitMs.push_back((run.toExit - run.toMarker) * 1000);
    return true;
  };
  bool gameFirst = false;
  for (auto _ : state) {
    gameFirst = !gameFirst;
    if (!runSide(gameFirst) || !runSide(!gameFirst)) break;
    state.SetIterationTime(game.seconds.back());
  }
  if (!kept.empty()) std::filesystem::remove_all(kept);
  std::error_code ec;
  std::filesystem::remove(kPng, ec);  // a screenshot run's picture
  if (game.seconds.empty() || peer.seconds.empty()) return;
  state.counters["peer_ms"] = median(peer.seconds) * 1000;
  state.counters["ratio"] = median(game.seconds) / median(peer.seconds);
  state.counters["peak_MiB"] = median(game.peakMiB);
  state.counters["peer_peak_MiB"] = median(peer.peakMiB);
  state.counters["peak_ratio"] = median(game.peakMiB) / median(peer.peakMiB);
  // From the first (and, with --frames 1, last) presented frame to the end of the process.
  state.counters["quit_ms"] = median(game.quitMs);
  state.counters["peer_quit_ms"] = median(peer.quitMs);
}

const bool registered = [] {
  static const std::vector<Scenario> all = scenarios();
  for (const Scenario& s : all) {
    // Pairs of runs: three of the memory ones (three seconds each), else fifteen.
    bool memory = std::strncmp(s.name, "peak_memory", 11) == 0;
    benchmark::RegisterBenchmark(s.name, BM_Process, s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smokeRun() ? 1
                     : memory   ? 3
                                : 15);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
