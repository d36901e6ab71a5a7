#!/usr/bin/env bash
# Builds the libraries of the web build for WebAssembly from Debian's source packages and prints the
# folder they are installed in. The folder lives outside the clone and is named after what went into
# it (emscripten's version, each source package's version, this script): a second run with nothing
# changed prints it at once.
#
# The sources come through a private apt configuration (tools/debian-source.sh): the system's apt is
# only read, never changed.
#   FLOCKUP_WEB_CACHE   cache folder (default: ~/.cache/flockup)
#   FLOCKUP_JOBS        parallel jobs (default: 6)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${FLOCKUP_WEB_CACHE:-$HOME/.cache/flockup}"
jobs="${FLOCKUP_JOBS:-6}"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# shellcheck source=tools/debian-source.sh
. "$here/../debian-source.sh"

say() { echo "web deps: $*" >&2; }

# Source package and the installed binary package whose version it must match.
sources=(
  "libsdl2 libsdl2-dev"
  "freetype libfreetype-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "box2d libbox2d-dev"
  "fmtlib libfmt-dev"
  "nlohmann-json3 nlohmann-json3-dev"
)

installed_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }

[ -f "$toolchain" ] || { say "emscripten is not installed (tools/web/bootstrap.sh installs it)"; exit 1; }
emver="$(installed_version emscripten)"
key_text="emscripten=$emver"
declare -A version
debian_source_versions
debian_source_prefix "$cache" wasm "$0"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
say "building the libraries into $prefix ($key_text)"

work="$cache/wasm-work-$key"
rm -rf "$work"
mkdir -p "$work/src"

debian_source_setup "$cache/apt" "$work/apt-update.log" || exit 1
fetch() { debian_source_fetch "$cache/apt" "$1" "${version[$1]}" "$work/src/$1" || exit 1; }

# Installed straight where it stays (config files may hold the path); complete once marked.
stage="$prefix"
rm -rf "$stage"
mkdir -p "$stage"
common=(
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$stage"
  -DCMAKE_PREFIX_PATH="$stage"
  -DCMAKE_FIND_ROOT_PATH="$stage"
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH
  -DBUILD_SHARED_LIBS=OFF
  -Wno-dev
)

build() {
  local src="$1"
  shift
  say "$src"
  fetch "$src"
  local log="$work/$src.log"
  if ! { cmake -S "$work/src/$src" -B "$work/build/$src" "${common[@]}" "$@" &&
    cmake --build "$work/build/$src" -j"$jobs" &&
    cmake --install "$work/build/$src"; } >"$log" 2>&1; then
    tail -40 "$log" >&2
    say "$src failed; the whole log is $log"
    exit 1
  fi
}

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_PTHREADS=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
build nlohmann-json3 -DJSON_BuildTests=OFF
build libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
# SDL2_image's config file asks for JPEG::JPEG and PNG::PNG even when stb decodes everything: the
# project's CMakeLists gives it empty stand-ins.
build libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_INSTALL=ON
build libsdl2-mixer -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_INSTALL=ON

# cxxopts is one header; its source package is not on the mirror: the installed header serves.
cxxopts_header=/usr/include/cxxopts.hpp
[ -f "$cxxopts_header" ] || { say "libcxxopts-dev is not installed"; exit 1; }
mkdir -p "$stage/include" "$stage/lib/cmake/cxxopts"
cp "$cxxopts_header" "$stage/include/"
cat >"$stage/lib/cmake/cxxopts/cxxopts-config.cmake" <<'EOF'
if(NOT TARGET cxxopts::cxxopts)
  add_library(cxxopts::cxxopts INTERFACE IMPORTED)
  get_filename_component(_cxxopts_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  set_target_properties(cxxopts::cxxopts PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_cxxopts_prefix}/include")
endif()
EOF

echo "$key_text" >"$stage/.versions"
touch "$prefix/.complete"
rm -rf "$work"
say "done"
echo "$prefix"
