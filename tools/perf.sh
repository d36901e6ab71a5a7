#!/usr/bin/env bash
# The whole-process benchmark: the game and a minimal SDL2 program of our own (bench/minimal), side
# by side in one run, with public tools only (valgrind's callgrind, /usr/bin/time, Xvfb). Prints a
# table of the figures and each as a ratio to the minimal program.
#
#   tools/perf.sh            builds (Release with symbols) into $FLOCKUP_BUILD_DIR (default build-perf)
#
#   FLOCKUP_PERF_SECONDS     length of the long run for peak memory and core share (default 300)
#   FLOCKUP_PERF_HEADLESS    game seconds of the headless run (default 1200)
#
# What is measured, and how:
# - first frame: callgrind instructions from the start of the process to its first present, with
#   SDL's dummy video driver (a dump at each present: the first dump holds them).
# - start to the title: the same run's instructions until the title's first frame (the game's
#   loading screen lasts 1.5 s of game time); the largest single frame on the way is shown too.
#   Both twice: a first start on an empty picture cache (every picture rasterised and kept), then a
#   second start on the cache the first one filled (the pictures read back), as every later run.
# - per frame: under Xvfb with the software renderer, callgrind switched on once the program is in
#   a steady state (callgrind_control -i on) and dumped some seconds later: instructions over the
#   frames presented meanwhile. Under callgrind a frame takes longer than 1/60 s, so the game's
#   frames there cover up to 0.1 s of game time each (more physics steps per frame than at 60 fps).
# - peak memory and core share: /usr/bin/time -v of both programs side by side under Xvfb, the game
#   playing by itself (--autoplay) for FLOCKUP_PERF_SECONDS at 60 frames per second.
# - headless: game seconds over CPU seconds of a --headless run without input (the title) and of a
#   --headless --autoplay run (whatever player the game has).
# Each row with a target says whether it holds.
# - installed size: cmake --install --strip into a scratch prefix.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
./tools/bootstrap.sh
for tool in valgrind callgrind_control Xvfb; do
  command -v "$tool" >/dev/null || { echo "perf: $tool is missing (apt-get install valgrind xvfb)"; exit 1; }
done
[ -x /usr/bin/time ] || { echo "perf: /usr/bin/time is missing (apt-get install time)"; exit 1; }

build="${FLOCKUP_BUILD_DIR:-build-perf}"
long="${FLOCKUP_PERF_SECONDS:-300}"
headless_seconds="${FLOCKUP_PERF_HEADLESS:-1200}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/flockup/ccache}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLOCKUP_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FLOCKUP_JOBS:-6}" --target flockup flockup_minimal >/dev/null
game="$root/$build/app/flockup"
minimal="$root/$build/bench/flockup_minimal"

work="$(mktemp -d)"
# The game's picture cache, empty at first: not the user's.
export XDG_CACHE_HOME="$work/cache"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# ---- helpers

# The "summary:" of a callgrind output file (instructions).
summary() { awk '/^summary:/ { print $2 }' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f ×", a / b; else print "—" }'; }
mega() { awk -v a="$1" 'BEGIN { printf "%.2f M", a / 1e6 }'; }

# An X server of our own for each windowed program (two windows on one server would take the focus
# from each other, and the game pauses without it). start_x DISPLAY_NUMBER sets x_pid.
start_x() {
  Xvfb ":$1" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  x_pid=$!
  pids+=("$x_pid")
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$1" ] && return 0; sleep 0.1; done
  echo "perf: Xvfb :$1 did not start"; exit 1
}
free_display() {
  local n=$((90 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}
software=(env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy)

# ---- start-up: dummy video driver, a dump before every present
# The minimal program's presents are SDL's. The game presents through its renderer, which hands SDL
# only the rectangles drawn again (SDL_RenderPresent only for a frame drawn whole): a dump as each of
# its presents ends.
minimal_present=--dump-before=SDL_RenderPresent
game_present='--dump-after=engine::Renderer::Present()'
startup() {  # startup NAME DUMP COMMAND...: prints "first title largest"
  local name=$1 present=$2
  shift 2
  mkdir -p "$work/start-$name"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind "$present" \
    --callgrind-out-file="$work/start-$name/out.%p" "$@" >/dev/null 2>&1 || true
  local files
  files=$(ls "$work/start-$name"/out.*.* | awk -F. '{ print $NF, $0 }' | sort -n | cut -d' ' -f2)
  local first="" total=0 largest=0 n=0 count
  count=$(echo "$files" | wc -l)
  for f in $files; do
    n=$((n + 1))
    local v
    v=$(summary "$f")
    [ -z "$first" ] && first=$v
    # The last part is what came after the last present (the way out): not a frame.
    [ "$n" -lt "$count" ] || break
    total=$((total + v))
    [ "$v" -gt "$largest" ] && largest=$v
  done
  echo "$first $total $largest"
}

# ---- per frame: Xvfb, software renderer, callgrind on for a steady stretch, a dump before every
# present: each dump but the first (the part frame before it) is one frame.
per_frame() {  # per_frame NAME WARM MEASURE DUMP COMMAND...: prints "instructions-per-frame frames"
  local name=$1 warm=$2 measure=$3 present=$4
  shift 4
  local display
  display=$(free_display)
  start_x "$display"
  mkdir -p "$work/frame-$name"
  DISPLAY=":$display" "${software[@]}" valgrind --tool=callgrind --instr-atstart=no \
    "$present" --callgrind-out-file="$work/frame-$name/out" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warm"
  callgrind_control -i on "$pid" >/dev/null 2>&1
  sleep "$measure"
  callgrind_control -i off "$pid" >/dev/null 2>&1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$x_pid" 2>/dev/null || true  # this runs in a subshell: the exit trap does not know it
  ls "$work/frame-$name"/out.* 2>/dev/null | awk -F. '{ print $NF, $0 }' | sort -n | cut -d' ' -f2 |
    while read -r f; do summary "$f"; done |
    awk 'NR > 1 && $1 > 0 { total += $1; n++ } END { if (n > 1) printf "%.0f %d\n", total / n, n; else print "0 0" }'
}

echo "perf: start-up (callgrind, dummy video driver)…"
read -r min_first _ _ < <(startup minimal "$minimal_present" "$minimal" --seconds 0.3)
read -r cold_first cold_title cold_largest < <(startup game-cold "$game_present" "$game" --seed 7 --data-dir "$work/data-cold" --seconds 1.55)
read -r game_first game_title game_largest < <(startup game "$game_present" "$game" --seed 7 --data-dir "$work/data-start" --seconds 1.55)

# The long run goes on in the background while callgrind measures frames.
echo "perf: ${long} s of play for peak memory and core share (in the background)…"
long_display=$(free_display)
start_x "$long_display"
DISPLAY=":$long_display" "${software[@]}" /usr/bin/time -v -o "$work/long-game.txt" \
  "$game" --seed 7 --data-dir "$work/data-long" --autoplay --seconds "$long" >/dev/null 2>&1 &
long_game=$!
long_display=$(free_display)
start_x "$long_display"
DISPLAY=":$long_display" "${software[@]}" /usr/bin/time -v -o "$work/long-minimal.txt" \
  "$minimal" --seconds "$long" >/dev/null 2>&1 &
long_minimal=$!

echo "perf: instructions per frame (callgrind, Xvfb, software renderer)…"
read -r min_frame min_frames < <(per_frame minimal 3 10 "$minimal_present" "$minimal" --seconds 600)
read -r title_frame title_frames < <(per_frame title 20 20 "$game_present" "$game" --seed 7 --data-dir "$work/data-title" --seconds 600)
read -r play_frame play_frames < <(per_frame play 40 30 "$game_present" "$game" --seed 7 --data-dir "$work/data-play" --autoplay --seconds 600)

echo "perf: headless, ${headless_seconds} s of game time…"
/usr/bin/time -f "%U %S" -o "$work/headless.txt" \
  "$game" --headless --seed 7 --data-dir "$work/data-headless" --autoplay --seconds "$headless_seconds" >/dev/null 2>&1
headless_rate=$(awk -v s="$headless_seconds" '{ cpu = $1 + $2; if (cpu > 0) printf "%.0f", s / cpu; else print "∞" }' "$work/headless.txt")
/usr/bin/time -f "%U %S" -o "$work/headless-idle.txt" \
  "$game" --headless --seed 7 --data-dir "$work/data-idle" --seconds "$headless_seconds" >/dev/null 2>&1
idle_rate=$(awk -v s="$headless_seconds" '{ cpu = $1 + $2; if (cpu > 0) printf "%.0f", s / cpu; else print "1e9" }' "$work/headless-idle.txt")

echo "perf: installed size…"
cmake --install "$build" --strip --prefix "$work/prefix" >/dev/null
installed=$(du -sb "$work/prefix" | cut -f1)

echo "perf: waiting for the ${long} s run…"
wait "$long_game" || true
wait "$long_minimal" || true
peak() { awk -F': ' '/Maximum resident set size/ { print $2 * 1024 }' "$1"; }
share() { awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } /Elapsed \(wall clock\)/ { n = split($2, p, ":"); w = 0; for (i = 1; i <= n; i++) w = w * 60 + p[i] } END { if (w > 0) printf "%.2f", 100 * (u + s) / w; else print 0 }' "$1"; }
game_peak=$(peak "$work/long-game.txt")
min_peak=$(peak "$work/long-minimal.txt")
game_share=$(share "$work/long-game.txt")
min_share=$(share "$work/long-minimal.txt")

mb() { awk -v a="$1" 'BEGIN { printf "%.1f MB", a / 1048576 }'; }
# at_most A B LIMIT: "holds" when A / B ≤ LIMIT, else "misses"; at_least VALUE LIMIT likewise.
at_most() { awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN { print (b > 0 && a / b <= l) ? "holds" : "misses" }'; }
at_least() { awk -v a="$1" -v l="$2" 'BEGIN { print (a >= l) ? "holds" : "misses" }'; }
echo
echo "| | minimal program | Flockup | ratio | target | |"
echo "|---|---|---|---|---|---|"
echo "| instructions from start to the first frame (dummy video) | $(mega "$min_first") | $(mega "$game_first") | $(ratio "$game_first" "$min_first") | ≤ 5 × | $(at_most "$game_first" "$min_first" 5) |"
echo "| the same, the first start (an empty picture cache) | $(mega "$min_first") | $(mega "$cold_first") | $(ratio "$cold_first" "$min_first") | | |"
echo "| instructions from start to the title's first frame | — | $(mega "$game_title") | $(ratio "$game_title" "$min_first") | | |"
echo "| the same, the first start | — | $(mega "$cold_title") | $(ratio "$cold_title" "$min_first") | | |"
echo "| largest single frame on the way to the title | — | $(mega "$game_largest") | — | | |"
echo "| the same, the first start | — | $(mega "$cold_largest") | — | | |"
echo "| instructions per frame, title (software renderer, Xvfb) | $(mega "$min_frame") | $(mega "$title_frame") | $(ratio "$title_frame" "$min_frame") | ≤ 3 × | $(at_most "$title_frame" "$min_frame" 3) |"
echo "| instructions per frame, playing (\`--autoplay\`) | $(mega "$min_frame") | $(mega "$play_frame") | $(ratio "$play_frame" "$min_frame") | ≤ 10 × | $(at_most "$play_frame" "$min_frame" 10) |"
echo "| peak memory, ${long} s of play | $(mb "$min_peak") | $(mb "$game_peak") | $(ratio "$game_peak" "$min_peak") | ≤ 2.5 × | $(at_most "$game_peak" "$min_peak" 2.5) |"
echo "| share of one core at 60 fps, playing (Xvfb, software) | ${min_share} % | ${game_share} % | $(ratio "$game_share" "$min_share") | ≤ 3 × | $(at_most "$game_share" "$min_share" 3) |"
echo "| headless: game seconds per CPU second, no input | — | ${idle_rate} | — | ≥ 3000 | $(at_least "$idle_rate" 3000) |"
echo "| headless: game seconds per CPU second (\`--autoplay\`) | — | ${headless_rate} | — | ≥ 1000 | $(at_least "$headless_rate" 1000) |"
echo "| installed size (stripped, with the assets) | — | $(mb "$installed") | — | ≤ 3 MB | $(at_least $((3 * 1048576)) "$installed") |"
echo
echo "(frames measured: minimal $min_frames, title $title_frames, playing $play_frames)"
