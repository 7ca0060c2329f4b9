#!/usr/bin/env bash
# A copy of the web site whose program keeps its function names (emscripten's
# --profiling-funcs), for bench/web/frame_profile.py; the shipped site is left as it is.
#
#   bash bench/web/profiling-site.sh [SITE] [OUT]
#
# SITE: a site from tools/build-web.sh (default build/web/site), whose libraries and fonts
# (build/web/third_party, build/web/fonts) it builds with; OUT: default build/web/site-prof.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
site=${1:-$repo/build/web/site}
out=${2:-$repo/build/web/site-prof}
web=$repo/build/web
prefix=$web/third_party
[ -f "$site/index.html" ] && [ -d "$prefix" ] ||
  { echo "profiling-site: run tools/build-web.sh first" >&2; exit 2; }
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$repo" -B "$web/game-prof" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DHW_GAME_ONLY=ON \
  -DHW_WEB_FONTS="$web/fonts" -Dyaml_DIR="$prefix/cmake" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Os -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
  >"$web/game-prof-configure.log" 2>&1 ||
  { tail -30 "$web/game-prof-configure.log"; echo "profiling-site: configuring failed" >&2; exit 1; }
cmake --build "$web/game-prof" -j "${JOBS:-6}" --target hearthwood
rm -rf "$out"
cp -r "$site" "$out"
cp "$web"/game-prof/app/hearthwood.{js,wasm,data} "$out/"
echo "profiling site: $out"
