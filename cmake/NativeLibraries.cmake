# Which SDL2_mixer, SDL2_image and SDL2_ttf the native game links: by default our own static builds
# with only what the game uses (tools/native-libs.sh builds them once from Debian's source packages
# into a folder outside the clone); Debian's shared ones when the sources cannot be fetched, or with
# -DFLOCKUP_OWN_LIBS=OFF. A fault in our own build stops the configure: it never falls back unseen.
# Sets FLOCKUP_LIBS to "own" or "debian" (tests/CMakeLists checks the game's binary against it).
option(FLOCKUP_OWN_LIBS "Link SDL2_mixer, SDL2_image and SDL2_ttf built with only what the game uses" ON)
set(FLOCKUP_LIBS debian)
# A build folder keeps where it found each library: what it found in another choice's place is
# forgotten, so switching between ours and Debian's (or to a new version of ours) needs no fresh folder.
function(flockup_forget_libraries keep)  # keep: the folder whose findings stay
  foreach(_var SDL2_mixer_DIR SDL2_image_DIR SDL2_ttf_DIR harfbuzz_DIR FREETYPE_LIBRARY_RELEASE FREETYPE_LIBRARY_DEBUG
               FREETYPE_INCLUDE_DIR_ft2build FREETYPE_INCLUDE_DIR_freetype2)
    if(DEFINED CACHE{${_var}})
      string(FIND "${${_var}}" "${keep}" _at)
      if(NOT _at EQUAL 0)
        unset(${_var} CACHE)
      endif()
    endif()
  endforeach()
endfunction()
if(FLOCKUP_OWN_LIBS AND NOT EMSCRIPTEN)
  execute_process(
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/../tools/native-libs.sh"
    OUTPUT_VARIABLE _flockup_libs_prefix
    RESULT_VARIABLE _flockup_libs_status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _flockup_libs_status EQUAL 0)
    message(FATAL_ERROR "tools/native-libs.sh failed (${_flockup_libs_status}): our own SDL2_mixer, SDL2_image "
                        "and SDL2_ttf did not build (see its words above). -DFLOCKUP_OWN_LIBS=OFF takes Debian's.")
  endif()
  if(_flockup_libs_prefix)
    set(FLOCKUP_LIBS own)
    # First in the search for SDL2_ttf's FreeType too.
    list(PREPEND CMAKE_PREFIX_PATH "${_flockup_libs_prefix}")
    flockup_forget_libraries("${_flockup_libs_prefix}/")
    # Only from that folder: a library missing there is a fault, not a reason to take the system's.
    foreach(_lib SDL2_mixer SDL2_image SDL2_ttf)
      find_package(${_lib} REQUIRED CONFIG PATHS "${_flockup_libs_prefix}" NO_DEFAULT_PATH)
      if(NOT TARGET ${_lib}::${_lib}-static)
        message(FATAL_ERROR "${_flockup_libs_prefix} holds no static ${_lib}: remove the folder and configure again")
      endif()
    endforeach()
    # SDL2_ttf's config file asked for FreeType: it must be ours (static, without PNG, zlib, Brotli).
    get_target_property(_flockup_ft Freetype::Freetype IMPORTED_LOCATION)
    if(NOT _flockup_ft)
      get_target_property(_flockup_ft Freetype::Freetype IMPORTED_LOCATION_RELEASE)
    endif()
    string(FIND "${_flockup_ft}" "${_flockup_libs_prefix}/" _at)
    if(NOT _at EQUAL 0)
      message(FATAL_ERROR "SDL2_ttf found FreeType at ${_flockup_ft}, not ours in ${_flockup_libs_prefix}")
    endif()
    message(STATUS "Flockup links its own SDL2_mixer ${SDL2_mixer_VERSION} (WAV and Ogg Vorbis), "
                   "SDL2_image ${SDL2_image_VERSION} (PNG and SVG) and SDL2_ttf ${SDL2_ttf_VERSION} (FreeType and "
                   "HarfBuzz without GLib), static, from ${_flockup_libs_prefix}")
  else()
    flockup_forget_libraries("/usr/")
    message(WARNING "Flockup links Debian's SDL2_mixer, SDL2_image and SDL2_ttf: the sources of our own builds "
                    "could not be fetched (tools/native-libs.sh said why above). They work the same and load "
                    "some 30 more libraries at each start.")
  endif()
elseif(NOT EMSCRIPTEN)
  flockup_forget_libraries("/usr/")
  message(STATUS "Flockup links Debian's SDL2_mixer, SDL2_image and SDL2_ttf (FLOCKUP_OWN_LIBS is OFF)")
endif()
