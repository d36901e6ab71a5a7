#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# each for a bounded time, all at once. Fails on a crash, a sanitizer report or a hang (an input that
# takes longer than 10 s); the input that did it is kept in the build folder and named in the output.
#   tools/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (default 60); targets: csv prefs script barrier
#   FLOCKUP_FUZZ_DIR     build folder (default: build-fuzz)
#   FLOCKUP_FUZZ_CORPUS  where the grown corpora live between runs (default: ~/.cache/flockup/fuzz);
#                        the seeds under tests/fuzz/corpus are only read
#   FLOCKUP_JOBS         compile jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/bootstrap.sh

seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(csv prefs script barrier)
build="${FLOCKUP_FUZZ_DIR:-build-fuzz}"
corpus_home="${FLOCKUP_FUZZ_CORPUS:-$HOME/.cache/flockup/fuzz}"
jobs="${FLOCKUP_JOBS:-$(nproc 2>/dev/null || echo 2)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/flockup/ccache}"
  # Paths are hashed relative to the clone, so a clone in another folder still finds its objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFLOCKUP_FUZZ=ON -DFLOCKUP_TESTS=OFF -DFLOCKUP_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target flockup_fuzzers

# Leaks are reported too; halting on the first UB report makes it a failure.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out="$build/fuzz-out"
mkdir -p "$out"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus_home/$t"
  rm -f "$out/$t.log"
  "$build/tests/fuzz/flockup_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$out/$t-" "$corpus_home/$t" "tests/fuzz/corpus/$t" \
    >"$out/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log" | tail -1)
  if [ $status -ne 0 ]; then
    failed=1
    echo "fuzz $t: FAILED (status $status); the last lines of $out/$t.log:"
    tail -n 40 "$out/$t.log"
    ls "$out/$t-"* 2>/dev/null | sed 's/^/  input: /' || true
  else
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no finding"
  fi
done
exit $failed
