#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays the random players against deliberate faults (faults.toml): each
fault is applied alone to a copy of the tree, the front ends it touches are
built there, the players that should see it play their fixed seeds at the test
command's lengths, and the file is put back. Prints, fault by fault, which
player caught it and with what first mismatch, then the score.

    play_faults.py [--work DIR] [--only ID,...] [--players qt,web,...] [--no-baseline]

The copy (DIR, build-faults/ by default) keeps its builds between runs, so a
fault rebuilds only what it changes. Run from the source tree, after the
set-up (scripts/deliberate-faults does both)."""

import argparse
import os
import shutil
import subprocess
import sys
import time
import tomllib
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]

# Each player as the test command plays it: its build, its command in the
# copy, its environment. The seeds are the players' own fixed ones.
PLAYERS = {
    "qt": ("qt", ["python3", "tests/ui/random_player.py", "build/tests/ui/drive_zovryn", "build/forms/forms.json",
                  "5000"], {"PYTHONPATH": "tests/support"}),
    "web": ("web", ["/usr/bin/python3", "tests/web/random_player.py", "build-web/site", "3000"],
            {"PYTHONPATH": "tests/support:web"}),
    "phone": ("web", ["/usr/bin/python3", "tests/web/random_player.py", "build-web/site", "2000", "--phone"],
              {"PYTHONPATH": "tests/support:web"}),
    "webkit": ("web", ["/usr/bin/python3", "tests/web/random_player.py", "build-web/site", "1000", "--engine",
                       "webkit"], {"PYTHONPATH": "tests/support:web"}),
    "firefox": ("web", ["/usr/bin/python3", "tests/web/random_player.py", "build-web/site", "1000", "--engine",
                        "firefox"], {"PYTHONPATH": "tests/support:web"}),
    "windows": ("windows", ["python3", "tests/win32/random_player.py", "build-windows", ".", "2000"],
                {"PYTHONPATH": "tests/support:web", "WINEPREFIX": "{work}/build-windows/wine-prefix"}),
}

BUILDS = {
    "qt": [["cmake", "-S", ".", "-B", "build", "-G", "Ninja"],
           ["cmake", "--build", "build", "--target", "drive_zovryn"]],
    "web": [["sh", "scripts/build-web"]],
    "windows": [["sh", "scripts/build-windows"], ["sh", "scripts/wine-prefix", "{work}/build-windows/wine-prefix"]],
}


def run(command, work, env=None, timeout=None):
    command = [word.replace("{work}", str(work)) for word in command]
    env = {**os.environ, **{k: v.replace("{work}", str(work)) for k, v in (env or {}).items()}}
    return subprocess.run(command, cwd=work, env=env, capture_output=True, text=True, timeout=timeout)


def copy_tree(work):
    """The source tree as it stands, uncommitted changes too, without its
    builds: a file is written only where it differs, so the copy's builds
    rebuild only what changed."""
    def kept(relative):
        top = relative.parts[0]
        return not (top.startswith("build") or top == ".git" or "__pycache__" in relative.parts)
    ours = {p.relative_to(SOURCE) for p in SOURCE.rglob("*") if p.is_file() and kept(p.relative_to(SOURCE))}
    for relative in ours:
        to = work / relative
        data = (SOURCE / relative).read_bytes()
        if not to.is_file() or to.read_bytes() != data:
            to.parent.mkdir(parents=True, exist_ok=True)
            to.write_bytes(data)
            shutil.copymode(SOURCE / relative, to)
    for p in work.rglob("*"):
        if p.is_file() and kept(p.relative_to(work)) and p.relative_to(work) not in ours:
            p.unlink()


def build(front, work):
    for command in BUILDS[front]:
        done = run(command, work, env={"NODE_PATH": "/usr/share/nodejs"})
        if done.returncode:
            return (done.stdout + done.stderr).strip().splitlines()[-12:]
    return None


def play(player, work):
    """None when the player plays through, else its first mismatch in a line or two."""
    _, command, env = PLAYERS[player]
    try:
        done = run(command, work, env=env, timeout=1800)
    except subprocess.TimeoutExpired:
        return "the player did not finish in 30 minutes"
    out = done.stdout.splitlines()
    for n, line in enumerate(out):
        if line.startswith("MISMATCH:"):
            detail = out[n + 1].strip() if n + 1 < len(out) else ""
            return f"{line[len('MISMATCH: '):]}: {detail}"
    if done.returncode:
        return f"the player failed ({done.returncode}): " + " | ".join((done.stdout + done.stderr).strip()
                                                                       .splitlines()[-3:])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", type=Path, default=SOURCE / "build-faults")
    parser.add_argument("--only", help="the faults to play, by id, comma-separated")
    parser.add_argument("--players", help="play only these players, comma-separated")
    parser.add_argument("--no-baseline", action="store_true", help="skip playing the tree without a fault")
    args = parser.parse_args()
    faults = tomllib.loads((SOURCE / "tests/faults/faults.toml").read_text(encoding="utf-8"))["fault"]
    if args.only:
        wanted = args.only.split(",")
        faults = [f for f in faults if f["id"] in wanted]
    allowed = set(args.players.split(",")) if args.players else set(PLAYERS)
    faults = [f for f in faults if set(f["seen_by"]) & allowed]
    work = args.work.resolve()
    copy_tree(work)
    players = sorted({p for f in faults for p in f["seen_by"] if p in allowed}, key=list(PLAYERS).index)
    fronts = sorted({PLAYERS[p][0] for p in players})
    for front in fronts:
        failed = build(front, work)
        if failed:
            sys.exit(f"the tree without a fault does not build for {front}:\n" + "\n".join(failed))
    if not args.no_baseline:
        for player in players:
            wrong = play(player, work)
            if wrong:
                sys.exit(f"the tree without a fault does not play through for {player}: {wrong}")
        print(f"baseline: {', '.join(players)} play through without a fault", flush=True)
    caught = missed = 0
    started = time.monotonic()
    for fault in faults:
        path = work / fault["file"]
        original = path.read_text(encoding="utf-8")
        if original.count(fault["before"]) != 1:
            sys.exit(f"{fault['id']}: its text is not found exactly once in {fault['file']}")
        path.write_text(original.replace(fault["before"], fault["after"]), encoding="utf-8")
        try:
            seen, unseen = [], []
            failed = None
            for front in sorted({PLAYERS[p][0] for p in fault["seen_by"] if p in allowed}):
                failed = failed or build(front, work)
            if failed:  # no slip a compiler refuses is one a player meets
                print(f"UNBUILT {fault['id']} ({fault['file']}): " + " | ".join(failed[-3:]), flush=True)
                continue
            for player in (p for p in fault["seen_by"] if p in allowed):
                wrong = play(player, work)
                (seen if wrong else unseen).append((player, wrong))
        finally:
            path.write_text(original, encoding="utf-8")
        if unseen:
            missed += 1
        else:
            caught += 1
        print(f"{'CAUGHT' if not unseen else 'MISSED'} {fault['id']} ({fault['file']}): {fault['breaks']}", flush=True)
        for player, wrong in seen:
            print(f"    {player}: {wrong}", flush=True)
        for player, _ in unseen:
            print(f"    {player}: played through, no mismatch", flush=True)
    total = caught + missed
    print(f"deliberate faults: {caught} of {total} caught ({100 * caught / max(1, total):.0f} %), "
          f"{missed} missed, in {time.monotonic() - started:.0f} s")
    return 0 if missed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
