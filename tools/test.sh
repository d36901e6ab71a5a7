#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   FLOCKUP_BUILD_DIR  build folder (default: build)
#   FLOCKUP_SANITIZE=1 build with AddressSanitizer and UndefinedBehaviorSanitizer
#   FLOCKUP_JOBS       compile and test jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/bootstrap.sh

build="${FLOCKUP_BUILD_DIR:-build}"
jobs="${FLOCKUP_JOBS:-$(nproc 2>/dev/null || echo 2)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # The compiler cache lives outside the clone, so a fresh checkout rebuilds only what changed.
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/flockup/ccache}"
  # Paths are hashed relative to the clone, so a clone in another folder still finds its objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
sanitize=OFF
[ "${FLOCKUP_SANITIZE:-0}" = 1 ] && sanitize=ON

# Tests and benchmarks are switched on whatever an earlier configure (./tools/play.sh) left in the
# build folder's cache; a run that finds no test at all is a failure, not a pass.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLOCKUP_TESTS=ON -DFLOCKUP_BENCH=ON \
  -DFLOCKUP_SANITIZE="$sanitize" "${launcher[@]}"
cmake --build "$build" -j"$jobs"

# A skipped test counts as passed in ctest's figures, so a fault that turns tests into skips would pass
# unseen: every skip must be named in tests/expected-skips.txt (what this machine cannot offer), and
# any other fails the run, named.
log="$build/ctest-output.txt"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300 --no-tests=error 2>&1 | tee "$log" || status=$?
expected=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' tests/expected-skips.txt)
unexpected=0
while IFS= read -r name; do
  [ -n "$name" ] || continue
  if ! printf '%s\n' "$expected" | grep -qxF -- "$name"; then
    echo "unexpected skip: $name (a test skips only for what the machine cannot offer; see tests/expected-skips.txt)"
    unexpected=$((unexpected + 1))
  fi
done < <(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(Skipped\|Disabled\|Not Run\))$/\1/p' "$log")
if [ "$unexpected" -gt 0 ]; then
  echo "$unexpected unexpected skipped test(s)"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
