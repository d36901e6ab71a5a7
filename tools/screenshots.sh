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

# A first-time player: the loading screen; the guide's two pages over the title; closed, the title
# with vibration switched off; then the shop, and the title's answer to a choice made there.
shoot title "1.3 shot $out/loading.png
2.2 shot $out/guide.png
2.3 tap guideNext
2.6 shot $out/guide2.png
2.7 tap clickPlay
2.8 tap shakeToggle
3.0 shot $out/title.png
3.2 tap shopButton
4.0 shot $out/shop.png
4.2 tap 2
4.5 shot $out/chosen.png
4.6 quit
"

# A run: four calls stack four birds under the player's bird; a pause; left alone it sinks and
# falls out of the sky; the result panel comes 2 s after the death.
shoot run "2.5 tap startClick
3.5 tap callButton
3.8 tap callButton
4.1 tap callButton
4.4 tap callButton
5.2 shot $out/play.png
5.4 tap pauseButton
5.7 shot $out/pause.png
5.8 tap resumeButton
12.8 shot $out/result.png
12.9 quit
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
13.6 tap cancelButton
18.5 shot $out/finish_result.png
18.6 quit
" --assets "$work/overlay"

# The first cloud: a thundercloud straight ahead at the height the bird keeps while it calls; the
# moment it kills, it flashes under a spark.
{
  echo "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel"
  echo "100,0,0,0,0,0,1,0"
  echo "101,8|4;-20|0,0,0,0,0,1,0"
  for id in 201 301; do echo "$id,$row,1,0"; done
} > "$work/overlay/Config/Barrier.csv"
shoot cloud "2.2 tap clickPlay
2.5 tap startClick
3.5 tap callButton
6 tap callButton
8.5 tap callButton
11 tap callButton
11.62 shot $out/death.png
11.7 quit
" --assets "$work/overlay"

# Left alone after the fly-in, the bird warns in the last moments of its hold: it flashes under a
# sinking mark (at the warning's reddest).
shoot warn "2.2 tap clickPlay
2.5 tap startClick
5.52 shot $out/warn.png
5.6 quit
"

# A tower of six: the count stands out while birds hang below the view; a storm cloud low on the
# first row takes a helper, and the others flee under fright marks.
{
  echo "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel"
  echo "100,0,0,0,0,0,1,0"
  echo "101,3|4;-20|0,0,0,0,0,1,0"
  for id in 201 301; do echo "$id,$row,1,0"; done
} > "$work/overlay/Config/Barrier.csv"
shoot flee "2.2 tap clickPlay
2.5 tap startClick
3.5 tap callButton
3.8 tap callButton
4.1 tap callButton
4.4 tap callButton
6.5 tap callButton
9 tap callButton
10.5 shot $out/tower.png
11.8 shot $out/flee.png
11.9 quit
" --assets "$work/overlay"

for f in loading guide guide2 title shop chosen play pause death result finish finish_result warn tower flee; do
  [ -s "$out/$f.png" ] || { echo "no $f.png was written"; exit 1; }
done
echo "screenshots written to $out"
