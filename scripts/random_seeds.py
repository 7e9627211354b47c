#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays N fresh seeds on each front end at the test command's lengths, side by
side, and prints each front end's seeds and how each ended. Run from the
source tree by scripts/random-player --seeds N, after the builds.

    random_seeds.py N [FRONT ...]

FRONT is one of qt, qt-x11, web, phone, landscape, webkit, firefox, windows (all by
default). The seeds are drawn from the system's randomness and printed, so
that any run can be played again with scripts/random-player."""

import concurrent.futures
import os
import random
import subprocess
import sys

SITE = "build-web/site"
WEB = ["/usr/bin/python3", "tests/web/random_player.py", SITE]
QT = ["python3", "tests/ui/random_player.py", "build/tests/ui/drive_zovryn", "build/forms/forms.json"]
# Each front end's player and the length the test command plays it at.
FRONTS = {
    "qt": (QT, 5000, []),
    "qt-x11": (QT, 2000, ["--x11"]),
    "web": (WEB, 3000, []),
    "phone": (WEB, 2000, ["--phone"]),
    "landscape": (WEB, 2000, ["--landscape"]),
    "webkit": (WEB, 1000, ["--engine", "webkit"]),
    "firefox": (WEB, 1000, ["--engine", "firefox"]),
    "windows": (["python3", "tests/win32/random_player.py", "build-windows", "."], 2000, []),
}


def play(front, seed):
    command, actions, flags = FRONTS[front]
    # Each Windows run plays in a copy of the build's prefix of its own.
    env = dict(os.environ, PYTHONPATH="tests/support:web:forms", WINEPREFIX="build-windows/wine-prefix")
    done = subprocess.run([*command, str(actions), str(seed), *flags], env=env, capture_output=True, text=True)
    if done.returncode == 0:
        return front, seed, "no mismatch"
    said = [line for line in done.stdout.splitlines() + done.stderr.splitlines() if line.strip()]
    first = next((line for line in said if line.startswith("MISMATCH")), said[-1] if said else "no output")
    return front, seed, f"FAILED ({done.returncode}): {first}"


def main():
    count, fronts = int(sys.argv[1]), sys.argv[2:] or list(FRONTS)
    draw = random.SystemRandom()
    runs = [(front, draw.randrange(1, 2**31)) for front in fronts for _ in range(count)]
    # The players mostly wait on what they drive: two a core at the most.
    workers = max(2, min(len(runs), 2 * len(os.sched_getaffinity(0))))
    results = {front: [] for front in fronts}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for done in concurrent.futures.as_completed([pool.submit(play, *run) for run in runs]):
            front, seed, result = done.result()
            results[front].append((seed, result))
            print(f"{front} seed {seed}: {result}", flush=True)
    failed = 0
    print("seeds, by front end:")
    for front, played in results.items():
        bad = [(s, r) for s, r in played if r != "no mismatch"]
        failed += len(bad)
        length = FRONTS[front][1]
        print(f"  {front} ({length} actions): {len(played) - len(bad)} of {len(played)} with no mismatch; "
              f"seeds {', '.join(str(s) for s, _ in played)}")
        for seed, result in bad:
            print(f"    seed {seed}: {result}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
