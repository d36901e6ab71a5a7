#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium as a phone held sideways (touch, device
# pixel ratio 3): title, Play, calls, the page's state hook, progress kept across a reload and a
# closed tab. Screenshots go to build-web/artefacts. Installs what is missing first.
#   FLOCKUP_WEB_BUILD_DIR  build folder (default: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/web-build.sh
build="${FLOCKUP_WEB_BUILD_DIR:-build-web}"
node tests/web/play.mjs "$build/site" "$build/artefacts"
