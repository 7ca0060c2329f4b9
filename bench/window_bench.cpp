// Whole-process runs of the executable beside a bare SDL2 program doing the least the same
// job needs (bench/peers/bare_sdl_window.cpp), in the same run:
//   first_frame/*          process start to the first presented frame of the home scene
//                          (the line "first frame presented", HW_MARK_FIRST_FRAME=1); the
//                          first run fills the raster cache, the others read it, and one
//                          scenario runs without it
//   headless_screenshot/*  process start to exit of a one-frame run that writes a PNG
//   peak_memory/*          peak resident memory of the windowed home scene over two seconds
// "dummy" runs use SDL's dummy video driver (no display); "x11" runs need one (xvfb-run -a,
// see bench/run_window_benchmarks.sh) and are skipped without it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Scenario {
  const char* name;
  bool needsDisplay;
  Measure measure;
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

const std::string kPng = "/tmp/hw-window-bench-" + std::to_string(getpid()) + ".png";
// The game's store and raster cache for these runs, never the user's own folders.
const std::string kData = "/tmp/hw-window-bench-data-" + std::to_string(getpid());

std::vector<Scenario> scenarios() {
  const std::string game = HW_BINARY, bare = HW_BARE_WINDOW;
  // The game runs silent (the bare peer opens no audio): on a machine without a sound card
  // SDL first probes ALSA, which is timed on its own in first_frame/x11/hearthwood_probing_audio.
  const std::string dummy = "SDL_VIDEODRIVER=dummy", mark = "HW_MARK_FIRST_FRAME=1",
                    silent = "SDL_AUDIODRIVER=dummy";
  using M = Measure;
  return {
      {"first_frame/dummy/bare_sdl2", false, M::FirstFrame, {bare}, {dummy}},
      {"first_frame/dummy/hearthwood",
       false,
       M::FirstFrame,
       {game, "--frames", "1", "--data-dir", kData},
       {dummy, mark, silent}},
      {"first_frame/dummy/hearthwood_no_raster_cache",
       false,
       M::FirstFrame,
       {game, "--frames", "1", "--data-dir", kData},
       {dummy, mark, silent, "HW_RASTER_CACHE=off"}},
      {"first_frame/x11/bare_sdl2", true, M::FirstFrame, {bare}, {}},
      {"first_frame/x11/hearthwood",
       true,
       M::FirstFrame,
       {game, "--frames", "1", "--data-dir", kData},
       {mark, silent}},
      {"first_frame/x11/hearthwood_probing_audio",
       true,
       M::FirstFrame,
       {game, "--frames", "1", "--data-dir", kData},
       {mark}},
      {"headless_screenshot/bare_sdl2", false, M::Exit, {bare, "--png", kPng}, {dummy}},
      {"headless_screenshot/hearthwood",
       false,
       M::Exit,
       {game, "--headless", "--frames", "1", "--screenshot", kPng, "--data-dir", kData},
       {dummy}},
      {"peak_memory/x11/bare_sdl2", true, M::Exit, {bare, "--seconds", "2"}, {}},
      {"peak_memory/x11/hearthwood",
       true,
       M::Exit,
       {game, "--seconds", "2", "--data-dir", kData},
       {silent}},
  };
}

void BM_Process(benchmark::State& state, const Scenario& s) {
  if (s.needsDisplay && !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run -a");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    Run run = spawnAndWait(s.argv, s.env);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError(("the run failed: " + s.argv[0]).c_str());
      return;
    }
    if (s.measure == Measure::FirstFrame && run.toMarker < 0) {
      state.SkipWithError("no first-frame line");
      return;
    }
    state.SetIterationTime(s.measure == Measure::FirstFrame ? run.toMarker : run.toExit);
    peak = std::max(peak, run.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
}

const bool registered = [] {
  static const std::vector<Scenario> all = scenarios();
  for (const Scenario& s : all) {
    bool memory = std::strncmp(s.name, "peak_memory", 11) == 0;
    benchmark::RegisterBenchmark(s.name, BM_Process, s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(memory ? 1 : 15);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
