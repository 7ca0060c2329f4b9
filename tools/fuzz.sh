#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its corpus.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# A crash is reported with function names and lines only through llvm-symbolizer (llvm-14);
# the sanitizers do not find the versioned one on the PATH by themselves.
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}
cmake --preset fuzz >/dev/null
targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build --preset fuzz -j "$(nproc)" --target $targets
for target in build/fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name%_fuzz}"
  work="build/fuzz/corpus-run/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
  echo "-- $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -max_len=8192 \
    -rss_limit_mb=2048 -timeout=10 "$work" 2>&1 | grep -E '^(#[0-9]+.*DONE|Done|==|SUMMARY)' || true
  # libFuzzer leaves crash-* files behind when it finds something.
  if ls crash-* leak-* timeout-* >/dev/null 2>&1; then
    echo "fuzzing found a failure in $name"; ls crash-* leak-* timeout-* 2>/dev/null; exit 1
  fi
done
