#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/bootstrap.sh
build="${FLOCKUP_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLOCKUP_TESTS=OFF -DFLOCKUP_BENCH=OFF
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target flockup
exec "$build/app/flockup" "$@"
