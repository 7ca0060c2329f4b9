#!/usr/bin/env bash
# Runs the window benchmarks under a virtual X display, pinned to one core, and prints their
# medians beside the bare SDL2 runs of the same repetitions, the ratio and the target: start-up
# to the first frame (first and repeat launch), quit, the headless whole process, peak memory,
# every level played by its script, the busy room. The machine's load is printed before and
# after: on a shared machine read the figures with it.
# Usage: bench/run_window_benchmarks.sh [BUILD_DIR]   (default build/release)
#   HW_BENCH_CPU=N           the core both sides run on (default: the last one)
#   HW_BENCH_REPETITIONS=N   repetitions of each benchmark (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -x "$build/bench/window_bench" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j6 --target hearthwood window_bench render_bench bare_sdl_window
  build=build/release
fi
cpu=${HW_BENCH_CPU:-$(($(nproc) - 1))}
reps=${HW_BENCH_REPETITIONS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "pinned to core $cpu, $reps repetitions; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

xvfb-run -a bash -c '
  # The display can be slow to take its first window on a busy machine: wait until it does.
  for i in $(seq 50); do "$1/bench/bare_sdl_window" 2>/dev/null && break; sleep 0.1; done
  flags="--benchmark_format=csv --benchmark_repetitions=$4 --benchmark_report_aggregates_only=true"
  pin="taskset -c $3"
  $pin "$1/bench/window_bench" $flags >"$2/window.csv" 2>/dev/null
  # Only the real scenes carry the layer counters, and a CSV needs the same counters in
  # every row: two runs, two files.
  $pin "$1/bench/render_bench" $flags --benchmark_filter=BM_RealScene >"$2/render_scenes.csv" 2>/dev/null
  $pin "$1/bench/render_bench" $flags --benchmark_filter=-BM_RealScene >"$2/render.csv" 2>/dev/null
' _ "$build" "$out" "$cpu" "$reps"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# name → the median row's columns; errors name the benchmark without a suffix.
awk -F, '
  FNR == 1 { delete col; for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
  {
    gsub(/"/, "", $1); name = $1
    if (name !~ /_median$/ && $(col["error_occurred"]) != "true") next
    sub(/_median$/, "", name); sub(/\/(iterations|manual_time|repeats).*/, "", name)
    ms[name] = $(col["real_time"]); err[name] = $(col["error_message"])
    split("peer_ms ratio peak_MiB peer_peak_MiB peak_ratio quit_ms peer_quit_ms cpu_ms worst_ms", cs, " ")
    for (k in cs) if (cs[k] in col) v[name, cs[k]] = $(col[cs[k]])
  }
  function skipped(label, name) {
    if (err[name] == "" && (name in ms)) return 0
    printf "%-40s skipped: %s\n", label, err[name]; return 1
  }
  # A process against its peer of the same runs.
  function paired(label, name, target) {
    if (skipped(label, name)) return
    printf "%-40s %8.2f ms   bare SDL2 %8.2f ms   ratio %5.2f   target %s\n", label, ms[name], v[name, "peer_ms"], v[name, "ratio"], target
  }
  function memory(label, name, target) {
    if (skipped(label, name)) return
    printf "%-40s %8.2f MiB  bare SDL2 %8.2f MiB  ratio %5.2f   target %s\n", label, v[name, "peak_MiB"], v[name, "peer_peak_MiB"], v[name, "peak_ratio"], target
  }
  function frame(label, game, bare, target) {
    if (skipped(label, game)) return
    printf "%-40s %8.2f ms   bare SDL2 %8.2f ms   ratio %5.2f   target %s", label, ms[game], ms[bare], ms[game] / ms[bare], target
    if ((game, "cpu_ms") in v) printf "   cpu %.2f ms, worst %.1f ms", v[game, "cpu_ms"], v[game, "worst_ms"]
    printf "\n"
  }
  END {
    paired("first frame, windowed, first launch", "first_frame/x11/first_launch", "<= 2x bare")
    paired("first frame, windowed, repeat launch", "first_frame/x11/repeat_launch", "<= 1.2x bare")
    paired("  the same, no sound probe", "first_frame/x11/silent_repeat_launch", "(no target)")
    paired("first frame, dummy video, first launch", "first_frame/dummy/first_launch", "(no target)")
    paired("first frame, dummy video, repeat launch", "first_frame/dummy/repeat_launch", "(no target)")
    name = "first_frame/x11/repeat_launch"
    if (!skipped("quit after the last frame, windowed", name))
      printf "%-40s %8.2f ms   bare SDL2 %8.2f ms   target <= 15 ms\n", "quit after the last frame, windowed", v[name, "quit_ms"], v[name, "peer_quit_ms"]
    paired("whole process, headless --frames 1", "whole_run/dummy/headless", "<= 1.3x bare")
    paired("headless --screenshot run (PNG written)", "headless_screenshot", "(no target)")
    memory("peak memory, windowed, first launch", "peak_memory/x11/first_launch", "<= 36 MiB")
    memory("peak memory, windowed, repeat launch", "peak_memory/x11/repeat_launch", "<= 32 MiB")
    split("home_first_launch home_repeat_launch loading garden tree_cutting car_drive house_front crane bedroom kitchen living_room grinder quiz", scenes, " ")
    for (i = 1; i in scenes; i++)
      frame(scenes[i] " frame, Xvfb", "BM_RealScene/x11/" scenes[i], "BM_BusyRoom_BareSdl2/turning_x11", "<= 3.5 ms")
    frame("busy room frame, 1280x720 under Xvfb", "BM_BusyRoom_Hearthwood/x11", "BM_BusyRoom_BareSdl2/x11", "(no target)")
    frame("busy room frame, dummy video", "BM_BusyRoom_Hearthwood/dummy", "BM_BusyRoom_BareSdl2/dummy", "(no target)")
    frame("busy room turning (Godot scene), Xvfb", "BM_BusyRoom_Hearthwood/turning_x11", "BM_BusyRoom_BareSdl2/turning_x11", "(no target)")
  }
' "$out/window.csv" "$out/render_scenes.csv" "$out/render.csv"
