#!/bin/sh
# The window test: runs the fixture in a real window under Xvfb, clicks its rectangle with xdotool,
# and checks that the click handler ran (marker file) and saved a screenshot.
#   run.sh FIXTURE OUT_DIR
set -eu
. "$(dirname "$0")/needs.sh"
needs xvfb-run xdotool
fixture=$1
out=$2
# A sanitized build reports what the desktop libraries keep until exit; those are not ours.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
rm -rf "$out"
mkdir -p "$out"

xvfb-run -a -s "-screen 0 1600x900x24" sh -c '
    fixture=$1; out=$2
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$fixture" "$out" > "$out/log.txt" 2>&1 &
    pid=$!
    tries=0
    until [ -f "$out/ready" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
            echo "the fixture never showed its window"; kill $pid 2>/dev/null || true; exit 3
        fi
        sleep 0.1
    done
    wid=$(xdotool search --sync --name "^Flockup$" | head -n 1)
    # Wider than 21:9: the view is letterboxed, and its middle is still the window'"'"'s middle, where
    # the rectangle is.
    xdotool windowsize "$wid" 1400 500
    sleep 0.5
    xdotool mousemove --window "$wid" 700 250
    sleep 0.2
    xdotool click 1
    status=0
    wait $pid || status=$?
    exit $status
' sh "$fixture" "$out" || { echo "window test failed"; cat "$out/log.txt" 2>/dev/null; exit 1; }

test -f "$out/clicked" || { echo "the click handler did not run"; exit 1; }
test -s "$out/shot.png" || { echo "no screenshot"; exit 1; }
cat "$out/clicked"
echo "window test passed"
