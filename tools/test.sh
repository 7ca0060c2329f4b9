#!/usr/bin/env bash
# Sets everything up and runs every test under the sanitizers, the scene check and a short
# fuzzing run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
# Sanitizer reports with function names and lines (llvm-14's symbolizer, as tools/fuzz.sh).
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}

# One build runs every test: the sanitizer build (optimised, with debug info), so the suite
# runs under AddressSanitizer and UndefinedBehaviorSanitizer in half the time of two builds.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

# The same ctest run plays the web build in headless chromium (tests/web, web_*): the site is
# built first and named to CMake, which registers those tests only for a site it is given.
web_site=""
if [ -f tools/build-web.sh ]; then
  echo "== web build"
  bash tools/build-web.sh
  web_site="$PWD/build/web/site"
else
  echo "== no web build in this tree (tools/build-web.sh): no browser tests"
fi
cmake --preset asan -DHW_WEB_SITE="$web_site" >/dev/null

echo "== tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"

echo "== scene check"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/asan/app/hearthwood --check-scenes

if [ "${HW_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzzing (bounded)"
  bash tools/fuzz.sh 30
fi
