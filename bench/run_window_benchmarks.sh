#!/usr/bin/env bash
# Runs the window benchmarks under a virtual X display and prints their figures beside the
# bare SDL2 runs and the targets: start-up to the first frame (first and repeat launch), quit,
# the headless whole process, every scene's frame at a busy moment, the busy-room frame, peak
# memory.
# Usage: bench/run_window_benchmarks.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ ! -x "$build/bench/window_bench" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j6 --target hearthwood window_bench render_bench bare_sdl_window
  build=build/release
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

xvfb-run -a bash -c '
  # The display can be slow to take its first window on a busy machine: wait until it does.
  for i in $(seq 50); do "$1/bench/bare_sdl_window" 2>/dev/null && break; sleep 0.1; done
  # Medians of three repetitions: other work on the machine makes single runs noisy.
  flags="--benchmark_format=csv --benchmark_repetitions=3 --benchmark_report_aggregates_only=true"
  "$1/bench/window_bench" $flags >"$2/window.csv" 2>/dev/null
  # Only the real scenes carry the layer counters, and a CSV needs the same counters in
  # every row: two runs, two files.
  "$1/bench/render_bench" $flags --benchmark_filter=BM_RealScene >"$2/render_scenes.csv" 2>/dev/null
  "$1/bench/render_bench" $flags --benchmark_filter=-BM_RealScene >"$2/render.csv" 2>/dev/null
' _ "$build" "$out"

# name → median milliseconds and peak MiB; errors name the benchmark without a suffix.
awk -F, '
  FNR == 1 { delete col; for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
  {
    gsub(/"/, "", $1); name = $1
    if (name !~ /_median$/ && $(col["error_occurred"]) != "true") next
    sub(/\/(iterations|manual_time|repeats).*/, "", name); sub(/_median$/, "", name)
    ms[name] = $(col["real_time"]); mib[name] = ("peak_MiB" in col) ? $(col["peak_MiB"]) : ""
    quit[name] = ("quit_ms" in col) ? $(col["quit_ms"]) : ""
    err[name] = $(col["error_message"])
  }
  function show(label, game, bare, target, unit,   g, b) {
    if (err[game] != "" || !(game in ms)) { printf "%-44s %s\n", label, "skipped: " err[game]; return }
    g = (unit == "MiB") ? mib[game] : (unit == "quit") ? quit[game] : ms[game]
    b = (unit == "MiB") ? mib[bare] : (unit == "quit") ? quit[bare] : ms[bare]
    if (unit == "quit") unit = "ms"
    printf "%-44s %8.2f %s   bare SDL2 %8.2f %s   ratio %5.2f   target %s\n", label, g, unit, b, unit, g / b, target
  }
  END {
    show("first frame, headless, first launch", "first_frame/dummy/hearthwood_first_launch", "first_frame/dummy/bare_sdl2", "(no target)", "ms")
    show("first frame, headless, repeat launch", "first_frame/dummy/hearthwood_repeat_launch", "first_frame/dummy/bare_sdl2", "(no target)", "ms")
    show("first frame, windowed, first launch", "first_frame/x11/hearthwood_first_launch", "first_frame/x11/bare_sdl2", "<= 1.2x bare", "ms")
    show("first frame, windowed, repeat launch", "first_frame/x11/hearthwood_repeat_launch", "first_frame/x11/bare_sdl2", "<= 1.2x bare", "ms")
    show("  the same, no sound probe", "first_frame/x11/hearthwood_silent", "first_frame/x11/bare_sdl2", "(no target)", "ms")
    show("quit after the last frame, windowed", "first_frame/x11/hearthwood_repeat_launch", "first_frame/x11/bare_sdl2", "<= 15 ms", "quit")
    show("whole process, headless --frames 1", "whole_run/dummy/hearthwood_headless", "whole_run/dummy/bare_sdl2", "<= 1.3x bare", "ms")
    show("headless --screenshot run (PNG written)", "headless_screenshot/hearthwood", "headless_screenshot/bare_sdl2", "(no target)", "ms")
    split("home_first_launch home_repeat_launch loading garden_drag tree_cutting_drag car_drive house_front_drag crane_lift bedroom_drag kitchen_drag living_room_drag grinder_drag quiz_answer", scenes, " ")
    for (i = 1; i in scenes; i++)
      show(scenes[i] " frame, 1280x720 under Xvfb", "BM_RealScene/x11/" scenes[i], "BM_BusyRoom_BareSdl2/turning_x11", "<= 3.5 ms", "ms")
    show("busy room frame, 1280x720 under Xvfb", "BM_BusyRoom_Hearthwood/x11", "BM_BusyRoom_BareSdl2/x11", "(no target)", "ms")
    show("busy room frame, dummy video", "BM_BusyRoom_Hearthwood/dummy", "BM_BusyRoom_BareSdl2/dummy", "(no target)", "ms")
    show("busy room turning (Godot scene), Xvfb", "BM_BusyRoom_Hearthwood/turning_x11", "BM_BusyRoom_BareSdl2/turning_x11", "(no target)", "ms")
    show("peak memory, windowed, first launch", "peak_memory/x11/hearthwood_first_launch", "peak_memory/x11/bare_sdl2", "<= 36 MiB", "MiB")
    show("peak memory, windowed, repeat launch", "peak_memory/x11/hearthwood_repeat_launch", "peak_memory/x11/bare_sdl2", "(no target)", "MiB")
  }
' "$out/window.csv" "$out/render_scenes.csv" "$out/render.csv"
