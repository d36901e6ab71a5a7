#!/bin/sh
# The game's binary links the SDL2 add-on libraries the configure said it would (cmake/NativeLibraries
# .cmake): with our own, none of Debian's add-ons nor any library of their decoders is loaded.
#   libraries.sh GAME own|debian
set -eu
game=$1
choice=$2
command -v readelf >/dev/null || { echo "readelf is missing (binutils; tools/bootstrap.sh installs build-essential)"; exit 1; }
needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
loaded=$(ldd "$game" | awk '{ print $1 }')
echo "needed: $(echo $needed)"
fail=0
case "$choice" in
own)
  # Debian's add-ons, and what their decoders and the text shaper bring (FLAC and mpg123 are not
  # here: SDL2's sound server library loads them for any SDL2 program).
  for lib in libSDL2_mixer libSDL2_image libSDL2_ttf libfreetype libharfbuzz libfluidsynth libmodplug \
             libopusfile libvorbisfile libpng16 libjpeg libtiff libwebp libglib-2.0 libgraphite2 libjack; do
    if echo "$loaded" | grep -q "^$lib[.-]"; then
      echo "the game loads $lib, which its own libraries leave out"
      fail=1
    fi
  done
  ;;
debian)
  for lib in libSDL2_mixer libSDL2_image libSDL2_ttf; do
    echo "$needed" | grep -q "^$lib-" || { echo "the game does not link Debian's $lib"; fail=1; }
  done
  ;;
*)
  echo "usage: libraries.sh GAME own|debian"
  exit 2
  ;;
esac
echo "$(echo "$loaded" | grep -c .) libraries loaded"
exit "$fail"
