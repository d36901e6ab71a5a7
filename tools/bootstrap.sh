#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the game and the tests need that is missing.
# Does nothing when everything is already present. Runs as root or through sudo. (Debian's SDL2_mixer,
# SDL2_image and SDL2_ttf development packages are here for their versions, which name the source
# packages of our own builds of them (tools/native-libs.sh), and for the build that falls back to them.)
#   tools/bootstrap.sh [PACKAGE...]   also installs the packages named (the web build's, for one)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev dpkg-dev
  libbox2d-dev libfmt-dev nlohmann-json3-dev libcxxopts-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev fonts-dejavu-core fonts-wqy-microhei xvfb xdotool xauth ccache
  clang libclang-rt-14-dev
  vorbis-tools valgrind time
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "bootstrap: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600 -y -q)
"${as_root[@]}" apt-get "${apt_opts[@]}" update -q || true
"${as_root[@]}" apt-get "${apt_opts[@]}" install --no-install-recommends "${missing[@]}"
