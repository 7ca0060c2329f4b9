#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with; does nothing when all are there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format llvm-14
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libyaml-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libtweeny-dev
  fonts-dejavu-core xvfb xauth
  chromium python3-websockets python3-pil
  libgl1-mesa-dri libegl-mesa0 libgles2
  # The web build (tools/build-web.sh): the compiler, the font cutter, the icon's PNGs.
  emscripten python3-fonttools librsvg2-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
