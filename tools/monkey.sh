#!/usr/bin/env bash
# Long monkey runs under the sanitizer build: N events from every scene of the build list for
# each seed, several seeds at once, then the figures and every failure with its seed.
# Usage: tools/monkey.sh [EVENTS_PER_SCENE] [SEEDS] [JOBS] [FIRST_SEED]
#   e.g. tools/monkey.sh 100000 20 6   (seeds 1..20, six at a time)
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-100000}
seeds=${2:-20}
jobs=${3:-6}
first=${4:-1}
binary=${HW_BINARY:-build/asan/app/hearthwood}
if [ -z "${HW_BINARY:-}" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs" --target hearthwood >/dev/null
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/hw-monkey-XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1
start=$(date +%s)
# One seed: its own data folder; its standard error kept; its exit code in a file.
run_seed() {
  local seed=$1 dir="$work/$1"
  mkdir -p "$dir/data"
  set +e
  "$binary" --headless --monkey "$events" --seed "$seed" --data-dir "$dir/data" \
    >/dev/null 2>"$dir/stderr"
  echo $? >"$dir/rc"
}
export -f run_seed
export binary events work
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'run_seed {}'
failed=0
runs=0
for dir in "$work"/*/; do
  seed=$(basename "$dir")
  runs=$((runs + $(grep -c '^monkey: seed .*no failure$' "$dir/stderr" || true)))
  if [ "$(cat "$dir/rc")" != 0 ]; then
    failed=$((failed + 1))
    echo "seed $seed: exit $(cat "$dir/rc")"
    grep -E 'monkey: |ERROR: |runtime error|SUMMARY' "$dir/stderr" | grep -v 'no failure$' | head -5
  fi
done
echo "monkey: $seeds seeds from seed $first, $events events per scene, $runs scene runs passed" \
  "($((runs * events)) events), $failed seeds failed, $(($(date +%s) - start)) s"
[ "$failed" = 0 ]
