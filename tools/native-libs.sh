#!/usr/bin/env bash
# Builds the SDL2 add-on libraries of the native game from Debian's source packages, with only what
# the game uses, and prints the folder they are installed in. Debian's own builds carry decoders the
# game never calls, each with its chain of libraries (the mixer's tracker music, MIDI synthesiser,
# FLAC, MP3 and Opus decoders; the image library's JPEG, TIFF and WebP; the text library's shaper
# with GLib): all of them are loaded, relocated and initialised at every start. Ours are static:
#   SDL2_mixer  WAV and Ogg Vorbis (stb_vorbis, inside the mixer)
#   SDL2_image  PNG (stb_image) and SVG, saving PNG (miniz, inside the library)
#   SDL2_ttf    on a FreeType and a HarfBuzz of their own, without compression, PNG glyphs or GLib
# They link to the system's SDL2 as Debian's do. The folder lives outside the clone, named after what
# went into it (each source package's version, the SDL2 headers', the compiler's, this script): a
# second run with nothing changed prints it at once; CMake runs this script when it configures.
#
# Exit status: 0 with the folder on standard output; 0 with nothing on standard output when the
# sources cannot be fetched (no mirror reachable: the build then takes Debian's libraries, and says
# so); non-zero when our build itself fails (loudly: a broken recipe must not pass unseen).
#   FLOCKUP_NATIVE_CACHE  cache folder (default: ~/.cache/flockup)
#   FLOCKUP_JOBS          parallel jobs (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${FLOCKUP_NATIVE_CACHE:-$HOME/.cache/flockup}"
jobs="${FLOCKUP_JOBS:-3}"
# shellcheck source=tools/debian-source.sh
. "$here/debian-source.sh"

say() { echo "native libs: $*" >&2; }

# Source package and the installed binary package whose version it must match.
sources=(
  "freetype libfreetype-dev"
  "harfbuzz libharfbuzz-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
)
installed_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }

for tool in cmake cc dpkg-source apt-get; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/bootstrap.sh installs it)"; exit 1; }
done
sdl="$(installed_version libsdl2-dev)"
[ -n "$sdl" ] || { say "libsdl2-dev is not installed (tools/bootstrap.sh installs it)"; exit 1; }
compiler="${CC:-cc}"
key_text="sdl2=$sdl cc=$($compiler -dumpfullversion 2>/dev/null || $compiler -dumpversion)"
declare -A version
debian_source_versions
debian_source_prefix "$cache" native-libs "$0"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/native-work-$key"
rm -rf "$work"
mkdir -p "$work/src"
trap 'rm -rf "$work"' EXIT
say "building SDL2_mixer, SDL2_image and SDL2_ttf into $prefix ($key_text)"

# Only a source that cannot be had sends the build to Debian's libraries.
unavailable() {
  say "$1: the game links Debian's SDL2_mixer, SDL2_image and SDL2_ttf instead (more libraries at each start)"
  exit 0
}
debian_source_setup "$cache/apt-native" "$work/apt-update.log" || unavailable "the source packages' mirror cannot be read"
for line in "${sources[@]}"; do
  read -r src _ <<<"$line"
  debian_source_fetch "$cache/apt-native" "$src" "${version[$src]}" "$work/src/$src" || unavailable "$src's source cannot be fetched"
done

# Installed straight where it stays (config files hold the path); complete once marked.
rm -rf "$prefix"
mkdir -p "$prefix"
common=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  # Optimised for size (they are part of the installed game; text is drawn once and kept), each
  # function in a section of its own: the game's link keeps only what it calls (--gc-sections), so
  # what is not used is neither installed nor mapped at each start.
  "-DCMAKE_C_FLAGS_RELEASE=-Os -DNDEBUG -ffunction-sections -fdata-sections"
  "-DCMAKE_CXX_FLAGS_RELEASE=-Os -DNDEBUG -ffunction-sections -fdata-sections"
  -Wno-dev
)

build() {
  local src="$1" log="$work/$1.log"
  shift
  say "$src"
  if ! { cmake -S "$work/src/$src" -B "$work/build/$src" "${common[@]}" "$@" &&
    cmake --build "$work/build/$src" -j"$jobs" &&
    cmake --install "$work/build/$src"; } >"$log" 2>&1; then
    tail -40 "$log" >&2
    cp "$log" "$cache/native-libs-failed-$src.log"
    say "building $src failed; the whole log is $cache/native-libs-failed-$src.log"
    exit 1
  fi
}

# FreeType with the font formats the game can be given (TrueType and OpenType, collections of them);
# the Type 1, CID, PFR, Type 42, Windows FNT, PCF and BDF drivers and the SDF and SVG renderers are
# left out of its module list, so the link leaves their code out.
cat >"$work/src/freetype/include/freetype/config/ftmodule.h" <<'END'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
END
# Nor the Adobe glyph list (56 KB): it names glyphs of fonts without a Unicode character map
# (Type 1 ones); TrueType and OpenType fonts carry their own.
sed -i 's|^#define FT_CONFIG_OPTION_ADOBE_GLYPH_LIST|/* & */|' "$work/src/freetype/include/freetype/config/ftoption.h"
grep -q '^/\* #define FT_CONFIG_OPTION_ADOBE_GLYPH_LIST' "$work/src/freetype/include/freetype/config/ftoption.h" ||
  { say "FreeType's ftoption.h has no FT_CONFIG_OPTION_ADOBE_GLYPH_LIST to switch off"; exit 1; }
# No unwind tables in FreeType and HarfBuzz (0.1 MB): nothing of the game's is called from inside
# them, so no exception ever passes through their frames.
no_unwind="-fno-asynchronous-unwind-tables -fno-unwind-tables"
build freetype "-DCMAKE_C_FLAGS=$no_unwind" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
# The text library shapes with HarfBuzz as Debian's does (without it letters stand a pixel apart
# differently); ours has no GLib, ICU or Graphite beside it and its own FreeType.
# Left out of HarfBuzz: what only other uses of it reach (debug messages and serialising, drawing,
# colour and bitmap glyphs, CFF outlines, MATH, META, names and styles, vertical text, Apple's AAT
# tables, the legacy calls); its shaping of horizontal OpenType and TrueType text stays as it is.
hb_lean="-DHB_MINI -DHB_NO_BUFFER_MESSAGE -DHB_NO_BUFFER_SERIALIZE -DHB_NO_BUFFER_VERIFY -DHB_NO_DRAW -DHB_NO_PAINT"
hb_lean+=" -DHB_NO_COLOR -DHB_NO_BITMAP -DHB_NO_CFF -DHB_NO_MATH -DHB_NO_META -DHB_NO_NAME -DHB_NO_STYLE"
hb_lean+=" -DHB_NO_VERTICAL -DHB_NO_FACE_COLLECT_UNICODES -DHB_NO_LAYOUT_COLLECT_GLYPHS -DHB_NO_OT_FONT_GLYPH_NAMES"
hb_lean+=" -DHB_NO_MMAP -DHB_NO_OPEN -DHB_NO_ATEXIT -DHB_NO_ERRNO"
build harfbuzz "-DCMAKE_CXX_FLAGS=$hb_lean -fno-exceptions $no_unwind" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
# HarfBuzz's own config file names a wrong include folder and a Threads target nobody made: one
# that says what the library is serves the text library's search instead.
rm -rf "$prefix/lib/cmake/harfbuzz"
mkdir -p "$prefix/lib/cmake/harfbuzz"
cat >"$prefix/lib/cmake/harfbuzz/harfbuzzConfig.cmake" <<'END'
if(NOT TARGET harfbuzz::harfbuzz)
  get_filename_component(_hb_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  add_library(harfbuzz::harfbuzz STATIC IMPORTED)
  set_target_properties(harfbuzz::harfbuzz PROPERTIES
    IMPORTED_LOCATION "${_hb_prefix}/lib/libharfbuzz.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_hb_prefix}/include/harfbuzz"
    INTERFACE_LINK_LIBRARIES "${_hb_prefix}/lib/libfreetype.a;m")
endif()
set(harfbuzz_FOUND TRUE)
END
build libsdl2-mixer -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_INSTALL=ON
build libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_INSTALL=ON
build libsdl2-ttf -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON

echo "$key_text" >"$prefix/.versions"
touch "$prefix/.complete"
say "done"
echo "$prefix"
