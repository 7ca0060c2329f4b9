#!/usr/bin/env bash
# Sets everything up, builds the release game and runs it in a window. Extra arguments go to
# the game (for example --scene 7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/app/hearthwood "$@"
