#!/usr/bin/env bash
# Builds the web version: installs what is missing, builds the libraries for WebAssembly (once; they
# are kept in ~/.cache/flockup), builds the game with emscripten and packs its assets.
# The page is then in build-web/site: ./tools/web-serve.sh serves it.
#   FLOCKUP_WEB_BUILD_DIR  build folder (default: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/bootstrap.sh
./tools/web/bootstrap.sh
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
build="${FLOCKUP_WEB_BUILD_DIR:-build-web}"
jobs="${FLOCKUP_JOBS:-6}"
prefix="$(./tools/web/deps.sh)"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/flockup/ccache}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
# A build folder made against another library folder starts afresh (CMake keeps where it found them).
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/.libraries" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# emcmake is not used: with node 20 it sets an emulator flag node refuses.
cmake -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH \
  -DFLOCKUP_CLOSURE_COMPILER="$PWD/tools/web/closure/node_modules/.bin/google-closure-compiler" \
  "${launcher[@]}" >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
echo "$prefix" >"$build/.libraries"
cmake --build "$build" -j"$jobs" --target flockup
# The sound clips come from the native build's generator (it runs on this machine, not in a browser).
native="${FLOCKUP_BUILD_DIR:-build}"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >"$build/native-configure.log" 2>&1 ||
    { cat "$build/native-configure.log" >&2; exit 1; }
fi
cmake --build "$native" -j"$jobs" --target flockup_sounds flockup_webicon
./tools/web/pack.sh "$build" "$native/assets/AudioClip"
site="$build/site"
# The icons an installed page shows, drawn from the game's icon; then the page, its service worker
# and its manifest, told each file's version.
cp assets/Sprite/icon.svg "$site/icon.svg"
"$native/tools/webicon/flockup_webicon" assets/Sprite/icon.svg "$site" \
  icon-192.png=192 icon-512.png=512 apple-touch-icon.png=180
node tools/web/site.mjs "$site" engine/platform/web
for f in flockup.wasm flockup.js flockup.data.js flockup.data; do
  printf '%-18s %6d KB  %6d KB gzipped\n' "$f" "$(($(stat -c %s "$site/$f") / 1024))" \
    "$(($(gzip -9 -c "$site/$f" | wc -c) / 1024))"
done
echo "web build: $site (./tools/web-serve.sh serves it)"
