#!/usr/bin/env python3
"""Plays levels A..B over N seeds headless, in parallel, with four players: the game's own planner
(--autoplay), the game's player with a skilled and with a novice person's skill (--autoplay --skill),
and a blind player (it presses start, then taps call every 3 s without looking). It prints a table per
level: passes / runs for each player, the mean game seconds to the finish or the death, the mean gold
of the planner's runs, deaths by cause (cloud ahead / fall into the kill zone) for each player, and two
measures of how hard the level is: the share of hard rows (difficulty 4 or 5) among the rows its
courses drew, and the planner's taps per minute. Every course the planner fails is listed with its
level and seed, and so is every course with a height that no cloud covers.

  tools/level-report.py [--levels 1-30] [--seeds 30] [--jobs N] [--players planner,skilled,novice,blind]
                        [--binary PATH] [--raw FILE] [--assets DIR]

Each run is its own process with its own preference store (the level set in it, the guide seen) and
writes one JSON line through the game's --report flag.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLE_AT = 2.0        # the title is up after the loading screen
BLIND_EVERY = 3.0     # the blind player's taps on call
CAP = 400.0           # game seconds a run may take at most


def blind_script(seconds):
    lines = [f"{TITLE_AT:.2f} tap startClick"]
    t = TITLE_AT + 1.0
    while t < seconds:
        lines.append(f"{t:.2f} tap callButton")
        t += BLIND_EVERY
    return "\n".join(lines) + "\n"


ASSETS = None         # an overlay folder of assets (--assets), to try a table before it ships


def play(binary, work, player, level, seed):
    name = f"{player}-{level}-{seed}"
    data = os.path.join(work, name)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"$curLevel": level, "$isNewer": 0}, f)
    report = os.path.join(data, "report.jsonl")
    cmd = [binary, "--headless", "--seed", str(seed), "--data-dir", data, "--report", report,
           "--seconds", str(CAP)]
    if ASSETS:
        cmd += ["--assets", ASSETS]
    if player == "planner":
        cmd.append("--autoplay")
    elif player in ("skilled", "novice"):
        cmd += ["--autoplay", "--skill", player]
    else:
        script = os.path.join(data, "blind.txt")
        with open(script, "w") as f:
            f.write(blind_script(CAP))
        cmd += ["--script", script]
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with open(report) as f:
            run = json.loads(f.readline())
    except (OSError, ValueError):
        run = {"result": "error", "exit": proc.returncode, "time": 0, "gold": 0, "taps": 0, "hard": 0,
               "picks": [], "free": []}
    run.update(player=player, level=level, seed=seed)
    return run


def mean(values):
    return sum(values) / len(values) if values else 0.0


def table(runs, levels, players):
    head = ["level"] + [f"{p} passes" for p in players] + [f"{p} time s" for p in players[:1]]
    head += ["gold"] + [f"{p} deaths cloud/fall" for p in players] + ["hard rows", f"{players[0]} taps/min"]
    out = ["| " + " | ".join(head) + " |", "|" + "---:|" * len(head)]
    passes = lambda rs: sum(1 for r in rs if r["result"] == "pass")
    deaths = lambda rs, c: sum(1 for r in rs if r["result"] == c)
    for level in levels:
        by = {p: [r for r in runs if r["level"] == level and r["player"] == p] for p in players}
        first = by[players[0]]
        hard = mean([r["hard"] / max(len(r["picks"]), 1) for r in first])
        taps = mean([r["taps"] * 60.0 / r["time"] for r in first if r["time"] > 0])
        row = [str(level)] + [f"{passes(by[p])}/{len(by[p])}" for p in players]
        row += [f"{mean([r['time'] for r in first]):.1f}", f"{mean([r['gold'] for r in first]):.1f}"]
        row += [f"{deaths(by[p], 'cloud')}/{deaths(by[p], 'fall')}" for p in players]
        row += [f"{hard:.2f}", f"{taps:.0f}"]
        out.append("| " + " | ".join(row) + " |")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--levels", default="1-30", help="A-B, or several: 1-3,10,30 (default 1-30)")
    ap.add_argument("--seeds", type=int, default=30, help="seeds 1..N per level (default 30)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="runs at once (default: the cores)")
    ap.add_argument("--binary", default=os.path.join(ROOT, os.environ.get("FLOCKUP_BUILD_DIR", "build"),
                                                     "app", "flockup"))
    ap.add_argument("--players", default="planner,skilled,novice,blind")
    ap.add_argument("--raw", help="also write every run as a JSON line here")
    ap.add_argument("--assets", help="an overlay folder of assets for the game (--assets), e.g. a table to try")
    args = ap.parse_args()
    global ASSETS
    ASSETS = os.path.abspath(args.assets) if args.assets else None
    levels = []
    for part in args.levels.split(","):
        a, _, b = part.partition("-")
        levels += [l for l in range(int(a), int(b or a) + 1) if l not in levels]
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"no game binary at {args.binary}: build it first (./tools/test.sh or cmake --build)")
    players = args.players.split(",")
    jobs = [(p, l, s) for l in levels for s in range(1, args.seeds + 1) for p in players]
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="flockup-report-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            runs = list(pool.map(lambda j: play(args.binary, work, *j), jobs))
    took = time.monotonic() - start
    if args.raw:
        with open(args.raw, "w") as f:
            for r in runs:
                f.write(json.dumps(r) + "\n")

    print(table(runs, levels, players))
    print()
    for player in players:
        mine = [r for r in runs if r["player"] == player]
        failed = [r for r in mine if r["result"] != "pass"]
        line = f"{player}: {len(mine) - len(failed)}/{len(mine)} passed"
        if player == "planner" and failed:
            line += ": failed " + ", ".join(f"level {r['level']} seed {r['seed']} ({r['result']} at {r['time']:.1f} s)"
                                            for r in failed)
        print(line)
    planner = [r for r in runs if r["player"] == players[0]]
    free = [r for r in planner if r.get("free")]
    print(f"courses with a height no cloud covers (0.5 to 8.0): {len(free)}"
          + (": " + ", ".join(f"level {r['level']} seed {r['seed']} {r['free']}" for r in free[:20]) if free else ""))
    print(f"{len(runs)} runs in {took:.0f} s on {args.jobs} jobs")


if __name__ == "__main__":
    main()
