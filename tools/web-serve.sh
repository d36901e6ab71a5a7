#!/usr/bin/env bash
# Serves the web build (./tools/web-build.sh) on 127.0.0.1 and prints the address.
#   ./tools/web-serve.sh [PORT]     (default 8080; 0 takes any free port)
set -euo pipefail
cd "$(dirname "$0")/.."
exec node tools/web/serve.mjs "${FLOCKUP_WEB_BUILD_DIR:-build-web}/site" "${1:-8080}"
