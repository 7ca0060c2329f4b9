#!/usr/bin/env bash
# Builds the web version (WebAssembly, Debian's emscripten) as a plain static site.
#
#   bash tools/build-web.sh [--third-party DIR] [--out DIR]
#
# DIR holds the seven library source archives and their SHA256SUMS (default: $HW_THIRD_PARTY,
# else ../shared/third_party beside the repository). They are checked, built once into
# build/web/third_party (again only when the sums change), then the game is built with
# emcmake on the project's own CMakeLists and the site written to build/web/site (or --out).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

third_party="${HW_THIRD_PARTY:-}"
if [ -z "$third_party" ]; then
  # Beside the repository, or beside its main checkout when this is a git worktree.
  common=$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for d in "$repo/../shared/third_party" "${common:+$(dirname "$common")/../shared/third_party}"; do
    if [ -n "$d" ] && [ -d "$d" ]; then third_party=$d; break; fi
  done
fi
out="$repo/build/web/site"
while [ $# -gt 0 ]; do
  case "$1" in
    --third-party) third_party="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) echo "build-web: unknown option $1 (--third-party DIR, --out DIR)" >&2; exit 2 ;;
  esac
done
if [ -z "$third_party" ] || [ ! -d "$third_party" ]; then
  echo "build-web: no folder of library sources; give --third-party DIR (or HW_THIRD_PARTY)" >&2
  exit 2
fi
third_party=$(cd "$third_party" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

archives=(SDL2-2.26.5.tar.gz freetype-2.12.1.tar.gz yaml-0.2.5.tar.gz box2d-2.4.1.tar.gz
          SDL2_image-2.6.3.tar.gz SDL2_ttf-2.20.1.tar.gz SDL2_mixer-2.6.2.tar.gz)

# The sums this script was written for: a folder whose SHA256SUMS says otherwise is refused too.
expected_sums='bc3978618fc2ec2126cc8b72f029f37e41b4dc24f6b8d52bc611a4ea367272db  SDL2-2.26.5.tar.gz
0ab44e01ab45655510e9e9657f6578cdc2cea4847b3d3c65712574776609b7bd  SDL2_image-2.6.3.tar.gz
d9886056d95f3a46c864e4baaa10e870d2c6e328d540d3ce83d9525dc337f6b4  SDL2_mixer-2.6.2.tar.gz
0947d48a1d5aa2b1a3ee3c42ba379e709530b802d32394e69b0b5d7c97bea1eb  SDL2_ttf-2.20.1.tar.gz
38ccb46552feef4db7de45e0ba33bbecba0b75b693549d15ede62c1142c4e98f  box2d-2.4.1.tar.gz
5f6411a9171f288c62c94fd1dfef1d6cd0b50f85fe80323bf8cd730741c00651  freetype-2.12.1.tar.gz
bd2617ee9a3551e0ad132f7a442c5af1f3ffb7eeeabbfe37650a1df4b608d271  yaml-0.2.5.tar.gz'

check_archives() {
  local missing=0 a
  for a in "${archives[@]}"; do
    if [ ! -f "$third_party/$a" ]; then
      echo "build-web: $third_party/$a is missing" >&2
      missing=1
    fi
  done
  [ $missing -eq 0 ] || exit 1
  local line sum name actual
  while read -r sum name; do
    [ -n "$name" ] || continue
    if [ ! -f "$third_party/$name" ]; then
      echo "build-web: $third_party/$name is missing" >&2
      exit 1
    fi
    actual=$(sha256sum "$third_party/$name" | cut -d' ' -f1)
    if [ "$actual" != "$sum" ]; then
      echo "build-web: $third_party/$name does not match its SHA256 ($actual, expected $sum); refusing to build it" >&2
      exit 1
    fi
  done <<<"$expected_sums"
  if [ -f "$third_party/SHA256SUMS" ] &&
     ! diff -q <(sort -k2 "$third_party/SHA256SUMS") <(sort -k2 <<<"$expected_sums") >/dev/null; then
    echo "build-web: $third_party/SHA256SUMS lists other sums than this build expects" >&2
    exit 1
  fi
}

jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs
web=$repo/build/web
prefix=$web/third_party
stamp=$prefix/.built-from
cpu_start=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
SECONDS=0

build_third_party() {
  rm -rf "$prefix" "$web/third_party_src"
  mkdir -p "$prefix" "$web/third_party_src"
  local src=$web/third_party_src
  local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
                -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-Os -DCMAKE_CXX_FLAGS=-Os)
  lib() {  # lib ARCHIVE cmake-options...
    local archive=$1; shift
    local dir=$src/${archive%.tar.gz}
    mkdir -p "$dir"
    tar -xzf "$third_party/$archive" -C "$dir" --strip-components=1
    emcmake cmake -S "$dir" -B "$dir/build" "${common[@]}" "$@" >"$dir.log" 2>&1 ||
      { tail -30 "$dir.log"; echo "build-web: configuring $archive failed ($dir.log)" >&2; exit 1; }
    cmake --build "$dir/build" -j "$jobs" >>"$dir.log" 2>&1 &&
      cmake --install "$dir/build" >>"$dir.log" 2>&1 ||
      { tail -30 "$dir.log"; echo "build-web: building $archive failed ($dir.log)" >&2; exit 1; }
    echo "built ${archive%.tar.gz}"
  }
  lib SDL2-2.26.5.tar.gz -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  lib freetype-2.12.1.tar.gz -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON
  lib yaml-0.2.5.tar.gz -DBUILD_TESTING=OFF
  lib box2d-2.4.1.tar.gz -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
  lib SDL2_image-2.6.3.tar.gz -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF
  lib SDL2_ttf-2.20.1.tar.gz -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  lib SDL2_mixer-2.6.2.tar.gz -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=OFF
  # SDL2_image's installed config asks for libpng and libjpeg even though stb_image serves
  # them; the static library needs neither.
  sed -i '/find_dependency(\(PNG\|JPEG\)/d' "$prefix"/lib/cmake/SDL2_image/SDL2_imageConfig.cmake
  # The header-only libraries come from the desktop packages.
  mkdir -p "$prefix/include"
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
  rm -rf "$src"
  sha256sum "${archives[@]/#/$third_party/}" | cut -d' ' -f1 >"$stamp"
}

check_archives
if [ ! -f "$stamp" ] ||
   [ "$(cat "$stamp")" != "$(sha256sum "${archives[@]/#/$third_party/}" | cut -d' ' -f1)" ]; then
  echo "building the libraries for the web into $prefix"
  build_third_party
fi

# The fonts, cut down to the characters the game can draw: all of printable ASCII (numbers and
# names the code makes) and every other character written in the scenes, the assets and the
# code. Made here rather than committed, so that the desktop keeps drawing with the system's
# full DejaVu (its pictures are pinned byte for byte) and a new text needs no step by hand.
fonts=$web/fonts
mkdir -p "$fonts"
python3 - "$repo" "$fonts/characters.txt" <<'PY'
import pathlib, sys
repo = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7f)}
for folder in ("scenes", "assets", "game", "engine", "app"):
    for path in (repo / folder).rglob("*"):
        if path.is_file() and path.suffix in (".yaml", ".cpp", ".h", ".svg"):
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7f)
out, text = pathlib.Path(sys.argv[2]), "".join(sorted(chars))
if not out.exists() or out.read_text(encoding="utf-8") != text:  # unchanged: no new cut
    out.write_text(text, encoding="utf-8")
PY
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
  src=/usr/share/fonts/truetype/dejavu/$font
  [ -f "$src" ] || { echo "build-web: $src is missing (Debian's fonts-dejavu-core)" >&2; exit 1; }
  if [ ! -f "$fonts/$font" ] || [ "$src" -nt "$fonts/$font" ] ||
     [ "$fonts/characters.txt" -nt "$fonts/$font" ]; then
    /usr/bin/python3 -m fontTools.subset "$src" --text-file="$fonts/characters.txt" --layout-features='*' \
      --output-file="$fonts/$font.tmp"
    mv "$fonts/$font.tmp" "$fonts/$font"
  fi
done

# The game, with the project's own CMakeLists (HW_GAME_ONLY: no tests, benchmarks or tools).
game=$web/game
emcmake cmake -S "$repo" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DHW_GAME_ONLY=ON \
  -DHW_WEB_FONTS="$fonts" -Dyaml_DIR="$prefix/cmake" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Os -DNDEBUG" \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
  >"$web/game-configure.log" 2>&1 ||
  { tail -30 "$web/game-configure.log"; echo "build-web: configuring the game failed ($web/game-configure.log)" >&2; exit 1; }
cmake --build "$game" -j "$jobs" --target hearthwood

# The site: the page, the program, its packaged content, the manifest, icons, service worker.
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp "$game"/app/hearthwood.js "$game"/app/hearthwood.wasm "$game"/app/hearthwood.data "$out.tmp/"
cp "$repo"/web/index.html "$repo"/web/shell.js "$repo"/web/manifest.webmanifest \
   "$repo"/web/turn.svg "$repo"/web/icon.svg "$out.tmp/"
for size in 192 512; do
  rsvg-convert -w $size -h $size "$repo/web/icon.svg" -o "$out.tmp/icon-$size.png"
done
files=$(cd "$out.tmp" && ls | sort)
hash=$(cd "$out.tmp" && cat $files | sha256sum | cut -c1-16)
list=$(printf '"./",'; for f in $files; do printf '"%s",' "$f"; done)
sed -e "s/@BUILD_HASH@/$hash/" -e "s|@BUILD_FILES@|[${list%,}]|" "$repo/web/sw.js" >"$out.tmp/sw.js"
rm -rf "$out"
mv "$out.tmp" "$out"

raw=$(cat "$out"/* | wc -c)
gz=0
for f in "$out"/*; do gz=$((gz + $(gzip -9 -c "$f" | wc -c))); done
cpu_end=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
ticks=$(getconf CLK_TCK)
echo "web build: $out"
echo "  $(ls "$out" | wc -l) files, $raw bytes ($((raw / 1024)) KiB), gzip -9 $gz bytes ($((gz / 1024)) KiB)"
echo "  build $hash in ${SECONDS} s wall, $(((cpu_end - cpu_start) / ticks)) s CPU"
