#!/bin/sh
# The game in a real window under Xvfb: its script closes the first-run guide, takes a shot of the
# title with the game's own `shot` command and quits; the probe then checks the shot's colours.
#   title.sh FLOCKUP PROBE OUT_DIR
set -eu
. "$(dirname "$0")/needs.sh"
needs xvfb-run
game=$1
probe=$2
out=$3
# A sanitized build reports what the desktop libraries keep until exit; those are not ours.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
rm -rf "$out"
mkdir -p "$out"

# Game time in a window follows the frames shown; the title is up 1.5 s after the start.
cat > "$out/script.txt" <<SCRIPT
3 tap clickPlay
4 shot $out/title.png
4.1 quit
SCRIPT

status=0
SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1600x900x24" \
    "$game" --seed 7 --data-dir "$out/data" --script "$out/script.txt" --seconds 30 \
    > "$out/log.txt" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    echo "the game ended with status $status"; cat "$out/log.txt"; exit 1
fi
test -s "$out/title.png" || { echo "the game wrote no shot"; cat "$out/log.txt"; exit 1; }
"$probe" "$out/title.png" || { echo "the title does not look right: $out/title.png"; exit 1; }
echo "window title test passed"
