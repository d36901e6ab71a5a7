#!/usr/bin/env bash
# Does the suite still catch the faults it was written against? Puts each of a handful of small,
# realistic faults into a copy of the tree, one at a time, builds the copy and runs the tests aimed
# at that part of the game; a fault is caught when a test fails or skips (a skip, as in
# ./tools/test.sh, counts against the suite). The working tree is never touched: the copy lives in
# a temporary folder and goes at the end. Prints one line a fault and a table to paste.
#   tools/mutate.sh           every fault
#   tools/mutate.sh NAME...   only these (tools/mutate.sh --list names them)
#   FLOCKUP_JOBS              compile and test jobs (default 4, at most 4)
#   FLOCKUP_MUTATE_KEEP=1     keep the copy, its build and each fault's test output (NAME.txt) there
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

names=() files=() edits=() tests=() whats=()
# fault NAME FILE PERL-EDIT CTEST-REGEX WHAT
fault() { names+=("$1"); files+=("$2"); edits+=("$3"); tests+=("$4"); whats+=("$5"); }

fault store-renames-a-failed-write engine/platform/PreferenceStore.cpp \
  's/    if \(!ok\) \{\n        ::unlink\(tmp.c_str\(\)\);/    if (false) {\n        ::unlink(tmp.c_str());/' \
  'FullDisk|PreferenceStore' 'a save that could not be written whole is renamed over the store'
fault planner-ignores-soonest-settle src/players/Planner.cpp \
  's/alive = Step\(n\.s\[0\], n, course, frame\) && alive;/Step(n.s[0], n, course, frame);/' \
  'Planner' 'the planner ignores deaths on the way where every call settles at its soonest'
fault planner-ignores-latest-settle src/players/Planner.cpp \
  's/alive = Step\(n\.s\[1\], n, course, frame\);/Step(n.s[1], n, course, frame);\n                    alive = true;/' \
  'Planner' 'the planner ignores deaths on the way where every call settles at its latest'
fault planner-no-catch-at-horizon src/players/Planner.cpp \
  's/if \(y < kill \+ 0\.3f\) n\.margin = std::min\(n\.margin, y - kill - 0\.3f\);/(void)y;/' \
  'Planner' 'the planner no longer asks that a bird sinking at the end of its horizon can be caught'
fault planner-negative-death-margin src/players/Planner.cpp \
  's/kDeathPad = 0\.06f;/kDeathPad = -0.06f;/' \
  'Planner' 'the planner lets a way pass closer to a cloud than the bird can be foreseen'
fault flight-not-retargeted src/birds/CalledBird.cpp \
  's/if \(mgr->IsNestOccupyed\(_targetNestIndex\) \|\| mgr->NewNestIndex\(\) != _targetNestIndex\)/if (mgr->IsNestOccupyed(_targetNestIndex))/' \
  '^RunTest\.' 'a called bird on its way keeps its nest when the stack shrinks'
fault payout-rounds-down src/ui/HUDPanel.cpp \
  's/_SpawnGoldText\(PassPayout\(_goldNum\),/_SpawnGoldText(_goldNum * 2 \/ 5,/' \
  'Hud' 'the finish pays two fifths of the coins rounded down'
fault banked-payout-rounds-down src/game/GameMgr.cpp \
  's/return HUDPanel::PassPayout\(coins\) \* \(isDouble \? 2 : 1\);/return coins * 2 \/ 5 * (isDouble ? 2 : 1);/' \
  '^RunTest\.' 'the payout banked at continue is two fifths of the coins rounded down'
fault settle-in-a-fall-lifts src/game/GameMgr.cpp \
  's/    if \(_isMainBirdFall\) \{\n        if \(CalledBird\* lowest/    if (false) {\n        if (CalledBird* lowest/' \
  '^RunTest\.' 'a bird that settles while the player'"'"'s bird falls after a drop lifts it'
fault dump-loses-toast src/ui/PanelDump.cpp \
  's/    a\.SetSection\("toast", Toast\);\n//' \
  '^Panels\.' 'the state dump loses its "toast" section'
fault dump-loses-audio src/audio/AudioMgr.cpp \
  's/SetSection\("audio",/SetSection("sound",/' \
  '^Run\.' 'the state dump names its "audio" section otherwise'
fault dump-loses-course src/level/CourseDump.cpp \
  's/automation\.SetSection\("course",/automation.SetSection("layout",/' \
  '^Run\.' 'the state dump names its "course" section otherwise'
fault dump-loses-skill src/level/CourseDump.cpp \
  's/automation\.SetSection\("skill",/automation.SetSection("lightning",/' \
  '^Run\.' 'the state dump names its "skill" section otherwise'
fault dump-miscounts-obstacles src/level/CourseDump.cpp \
  's/\{"obstacles", record\.obstacleCount\(\)\}/{"obstacles", 0}/' \
  '^Level\.' 'the course section counts no obstacle'
fault video-row-unlocks-nothing src/rewards/CheckAds.cpp \
  's/void CheckAds::UnLockEgg\(\) \{\n/void CheckAds::UnLockEgg() {\n    if (mReturnInfo.EggID != 0) return;\n/' \
  'ShopTest' 'a video row of the shop no longer unlocks its skin'
fault no-audio-device engine/audio/AudioSystem.cpp \
  's/    if \(s\.device\) return true;\n/    if (s.device) return true;\n    if (s.device == s.device) return false;\n/' \
  'DeviceAudioTest' 'the audio device never opens'

if [ "${1:-}" = --list ]; then
  for i in "${!names[@]}"; do printf '%-32s %s\n' "${names[$i]}" "${whats[$i]}"; done
  exit 0
fi
wanted=("$@")
chosen=()
for i in "${!names[@]}"; do
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qxF -- "${names[$i]}"; then chosen+=("$i"); fi
done
[ ${#chosen[@]} -gt 0 ] || { echo "no such fault: $* (tools/mutate.sh --list)"; exit 2; }

jobs="${FLOCKUP_JOBS:-4}"
[ "$jobs" -le 4 ] || jobs=4
work=$(mktemp -d "${TMPDIR:-/tmp}/flockup-mutate.XXXXXX")
if [ "${FLOCKUP_MUTATE_KEEP:-0}" = 1 ]; then
  trap 'echo "== mutate: kept $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
tree="$work/tree"
build="$tree/build"
mkdir -p "$tree"
# the tree as it stands, committed or not (the build folders are not part of it)
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$tree" -xf -

launcher=()
if command -v ccache >/dev/null 2>&1; then
  # paths below the copy's top are hashed relative to it, so the copy shares the clone's cache
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/flockup/ccache}" CCACHE_BASEDIR="$tree" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
echo "== mutate: building the copy in $tree"
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLOCKUP_TESTS=ON -DFLOCKUP_BENCH=OFF \
  "${launcher[@]}" > "$work/configure.txt" 2>&1 || { cat "$work/configure.txt"; exit 1; }

# Runs the tests of REGEX; prints the failed or skipped ones; status 0 when all passed.
run_tests() {
  local regex=$1 out=$2 status=0
  ctest --test-dir "$build" -R "$regex" -j"$jobs" --timeout 300 --no-tests=error > "$out" 2>&1 || status=1
  if grep -qE '^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled|Not Run)\)$' "$out"; then status=1; fi
  sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(Failed\|Skipped\|Timeout\|Not Run\|Disabled\|SEGFAULT\|Subprocess aborted\|Exception\))$/\1 (\2)/p' "$out"
  grep -q 'No tests were found' "$out" && echo "(no test matches $regex)"
  return $status
}

all=$(for i in "${chosen[@]}"; do echo "${tests[$i]}"; done | sort -u | paste -sd'|')
cmake --build "$build" -j"$jobs" > "$work/build.txt" 2>&1 || { tail -40 "$work/build.txt"; exit 1; }
echo "== mutate: the tests without any fault ($all)"
if ! run_tests "$all" "$work/baseline.txt" > "$work/baseline-failed.txt"; then
  echo "the tests fail without any fault; nothing to measure:"
  cat "$work/baseline-failed.txt"
  exit 1
fi

caught=0 missed=0
rows=()
for i in "${chosen[@]}"; do
  name=${names[$i]} file=${files[$i]}
  cp "$tree/$file" "$work/original"
  perl -0pi -e "${edits[$i]}" "$tree/$file"
  if cmp -s "$tree/$file" "$work/original"; then
    echo "$name: the fault no longer applies to $file (the code changed): mend its edit in tools/mutate.sh"
    rows+=("| \`$name\` | ${whats[$i]} | does not apply | |")
    missed=$((missed + 1))
    continue
  fi
  if ! cmake --build "$build" -j"$jobs" > "$work/build.txt" 2>&1; then
    echo "$name: the copy does not build with the fault"; tail -20 "$work/build.txt"
    rows+=("| \`$name\` | ${whats[$i]} | does not build | |")
    missed=$((missed + 1))
  elif by=$(run_tests "${tests[$i]}" "$work/$name.txt"); then
    echo "$name: MISSED (${tests[$i]} all pass)"
    rows+=("| \`$name\` | ${whats[$i]} | **missed** | |")
    missed=$((missed + 1))
  else
    first=$(printf '%s\n' "$by" | head -n 3 | paste -sd';' | sed 's/;/; /g')
    more=$(( $(printf '%s\n' "$by" | wc -l) - 3 ))
    [ $more -gt 0 ] && first="$first; and $more more"
    echo "$name: caught by $first"
    rows+=("| \`$name\` | ${whats[$i]} | caught | $first |")
    caught=$((caught + 1))
  fi
  cp "$work/original" "$tree/$file"
done

echo
echo "| fault | what | result | failed tests |"
echo "|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "$caught caught, $missed missed, of ${#chosen[@]}"
[ "$missed" -eq 0 ]
