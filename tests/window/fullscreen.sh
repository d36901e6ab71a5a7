#!/bin/sh
# Full screen on an X server without a window manager (bare Xvfb): the game asked for full screen
# covers the whole screen, F11 gives back the window as it was, and F11 again covers the screen.
# The window's real place and size come from the X server (xdotool), not from the game.
#   fullscreen.sh FLOCKUP OUT_DIR
set -eu
. "$(dirname "$0")/needs.sh"
needs xvfb-run xdotool
game=$1
out=$2
# A sanitized build reports what the desktop libraries keep until exit; those are not ours.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
rm -rf "$out"
mkdir -p "$out"

xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
    game=$1; out=$2
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$game" --fullscreen --seed 7 --data-dir "$out/data" \
        --seconds 60 > "$out/log.txt" 2>&1 &
    pid=$!
    wid=""
    tries=0
    until [ -n "$wid" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
            echo "the game never showed its window"; kill $pid 2>/dev/null || true; exit 3
        fi
        sleep 0.1
        wid=$(xdotool search --name "^Flockup$" 2>/dev/null | head -n 1 || true)
    done
    geometry() {
        xdotool getwindowgeometry --shell "$wid" | grep -E "^(X|Y|WIDTH|HEIGHT)=" | tr "\n" " "
    }
    expect() {
        tries=0
        until [ "$(geometry)" = "$2" ]; do
            tries=$((tries + 1))
            if [ $tries -gt 30 ]; then
                echo "$1: the window is $(geometry), not $2"; kill $pid 2>/dev/null || true; exit 4
            fi
            sleep 0.1
        done
        echo "$1: $2"
    }
    expect "asked for full screen" "X=0 Y=0 WIDTH=1600 HEIGHT=900 "
    xdotool key --window "$wid" F11
    expect "F11 leaves full screen" "X=320 Y=180 WIDTH=960 HEIGHT=540 "
    xdotool key --window "$wid" F11
    expect "F11 again" "X=0 Y=0 WIDTH=1600 HEIGHT=900 "
    # asked to stop, the game ends as a closed window does, with status 0; anything else (a crash,
    # a sanitizer report) fails the test
    kill $pid
    status=0
    wait $pid || status=$?
    [ $status -eq 0 ] || { echo "the game ended with status $status"; exit 5; }
    exit 0
' sh "$game" "$out" || { echo "full screen test failed"; cat "$out/log.txt" 2>/dev/null | tail -20; exit 1; }
echo "full screen test passed"
