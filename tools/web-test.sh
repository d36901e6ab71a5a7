#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium as a phone held sideways (touch, device
# pixel ratio 3): the controls by finger (call, drop and cast on the press), the drawing's size, the
# manifest, icons and service worker (a second start and one without network), the loading bar and a
# failed file's Retry, leaving (the run pauses and saves), saving (kept, or told when it cannot be;
# two tabs), the safe area, and load and frame times at CPU x4 (printed). Screenshots go to
# build-web/artefacts. Installs what is missing first.
#   FLOCKUP_WEB_BUILD_DIR  build folder (default: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/web-build.sh
build="${FLOCKUP_WEB_BUILD_DIR:-build-web}"
node tests/web/play.mjs "$build/site" "$build/artefacts"
