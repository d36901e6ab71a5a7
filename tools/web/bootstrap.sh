#!/usr/bin/env bash
# Installs, from Debian's packages, what the web build and its browser test need that is missing
# (through the project's bootstrap, with the native build's packages):
# emscripten, chromium, node and npm, the Ogg encoder and the font cutter; then the test's npm
# packages and the script compactor (closure compiler) from their lockfiles (npm's cache kept
# outside the clone). Runs as root or through sudo.
#   FLOCKUP_WEB_CACHE   cache folder (default: ~/.cache/flockup)
set -euo pipefail
cd "$(dirname "$0")/../.."
cache="${FLOCKUP_WEB_CACHE:-$HOME/.cache/flockup}"

packages=(emscripten chromium vorbis-tools python3-fonttools fonts-dejavu-core dpkg-dev)
# A node and npm already on the machine serve as they are.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

# The native build's packages too: the web build takes its sound clips from the native generator.
./tools/bootstrap.sh "${packages[@]}"

# The browser test's packages and the build's script compactor, exactly as locked.
for dir in tests/web tools/web/closure; do
  stamp="$dir/node_modules/.lock-$(sha256sum "$dir/package-lock.json" | cut -c1-16)"
  if [ ! -f "$stamp" ]; then
    (cd "$dir" && npm ci --cache "$cache/npm" --prefer-offline --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
done
