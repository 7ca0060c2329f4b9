#!/usr/bin/env bash
# Sets everything up and runs every test: the debug build, the sanitizer build, the scene
# check and a short fuzzing run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)

echo "== debug build and tests"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"

echo "== scene check"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/debug/app/hearthwood --check-scenes

if [ "${HW_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzing (bounded)"
  bash tools/fuzz.sh 30
fi
