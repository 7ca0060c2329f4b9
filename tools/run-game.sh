#!/usr/bin/env bash
# Sets everything up, builds the release game (only the game: not the tests and benchmarks)
# and runs it in a window: build/release/app/hearthwood. Extra arguments go to the game (for
# example --scene 7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target hearthwood
exec ./build/release/app/hearthwood "$@"
