#!/usr/bin/env bash
# Regenerates the screenshots under docs/screenshots with the built game, headless and seeded, so the
# same build gives the same pictures.
#   tools/screenshots.sh [BINARY] [OUT_DIR]
#   BINARY   the game (default: $FLOCKUP_BUILD_DIR/app/flockup, FLOCKUP_BUILD_DIR defaulting to build)
#   OUT_DIR  where the PNGs go (default: docs/screenshots)
# Times in the scripts count from the start of the program: the title comes up after the 1.5 s of the
# loading screen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Paths given are taken from where the script is called; the defaults from the top of the clone.
binary="${1:-$root/${FLOCKUP_BUILD_DIR:-build}/app/flockup}"
out="${2:-$root/docs/screenshots}"
[ -x "$binary" ] || { echo "no game binary at $binary: build it first (./tools/test.sh or cmake --build)"; exit 1; }
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shoot() {  # shoot NAME SCRIPT [flags...]: one fresh player, seed 7
  local name=$1 script=$2
  shift 2
  printf '%s' "$script" > "$work/$name.txt"
  "$binary" --headless --seed 7 --data-dir "$work/$name-data" --script "$work/$name.txt" "$@" \
    2> "$work/$name.log" || { echo "the $name run failed:"; tail -n 20 "$work/$name.log"; exit 1; }
}

# A first-time player: the guide over the title; closed, the title; then the shop.
shoot title "2.2 shot $out/guide.png
2.4 tap clickPlay
3.0 shot $out/title.png
3.2 tap shopButton
4.0 shot $out/shop.png
4.1 quit
"

# A run: four calls stack four birds under the player's bird; left alone it sinks and dies; the
# result panel comes 2 s after the death.
shoot run "2.5 tap startClick
3.5 tap callButton
3.8 tap callButton
4.1 tap callButton
4.4 tap callButton
5.2 shot $out/play.png
10.4 shot $out/death.png
12.6 shot $out/result.png
12.7 quit
"

# The finish, on an empty course (a barrier table whose segments place nothing): the double offer.
mkdir -p "$work/overlay/Config"
nothing='20|0;-20|0'
row="$nothing,$nothing,$nothing,$nothing,$nothing"
{
  echo "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel"
  echo "100,0,0,0,0,0,1,0"
  for id in 101 201 301; do echo "$id,$row,1,0"; done
} > "$work/overlay/Config/Barrier.csv"
shoot finish "2.5 tap startClick
3.5 tap callButton
3.8 tap callButton
4.1 tap callButton
6.5 tap callButton
9.5 tap callButton
13.5 shot $out/finish.png
13.6 quit
" --assets "$work/overlay"

for f in guide title shop play death result finish; do
  [ -s "$out/$f.png" ] || { echo "no $f.png was written"; exit 1; }
done
echo "screenshots written to $out"
