#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Benchmarks the game against references built in the same run: time to the
first painted frame, peak memory once shown, click-to-sound latency on a null
sink, and instructions per click. Builds everything in release mode first.

Usage: bench/run_bench.py [--runs N] [--warm-ups N] [--presses N] [--out DIR]   (as sh scripts/bench runs it,
with tests/support on PYTHONPATH)"""

import argparse
import datetime
import json
import os
import platform
import random
import re
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
from desktop import SINK, Desktop
from intervals import ratio_interval, spread

BUILD = ROOT / "build-bench"
BIN = BUILD / "bench"

# name, command, whether its button plays a cue, what it stands for
SUBJECTS = [
    ("zovryn", [BIN / "zovryn_timed"], True, "the game"),
    ("qt-bare", [BIN / "ref_qt_window"], False, "(1) bare Qt window, same widgets, links only Qt Widgets"),
    ("qt-libs", [BIN / "ref_qt_libraries"], False, "(2) the same, also loading libsndfile and libpulse"),
    ("xlib", [BIN / "ref_xlib_window"], False, "(3) bare Xlib window"),
    ("pulse", [BIN / "ref_xlib_window", "--sound"], True, "(4) Xlib window + fresh raw PulseAudio stream"),
]
# Where "Ок!" is: 389 px from the left, 201 px above the bottom of the window.
CLICK = "389,201"


def build():
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DZOVRYN_BUILD_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(BUILD)], check=True, stdout=subprocess.DEVNULL)


def probe(desktop, command, presses):
    args = [str(BIN / "probe"), "--presses", str(presses), "--click", CLICK, "--monitor", SINK + ".monitor", "--"]
    result = subprocess.run(args + [str(c) for c in command], env=desktop.env, cwd=ROOT, capture_output=True,
                            text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"probe failed for {command}: {result.stderr}")
    return json.loads(result.stdout)


def instructions_per_click(which, clicks=20):
    """Instructions of one click under callgrind: deterministic, whatever the machine does."""
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "callgrind.out"
        env = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "PULSE_SERVER": "unix:/nonexistent"}
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out}",
                        str(BIN / "press_cost"), which, str(clicks)], cwd=ROOT, env=env, check=True,
                       capture_output=True)
        total = re.search(r"^(?:summary|totals): (\d+)", out.read_text(), re.M)
        return int(total.group(1)) / clicks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=25)
    parser.add_argument("--warm-ups", type=int, default=2, help="starts of each subject before the timed ones")
    parser.add_argument("--presses", type=int, default=3, help="clicks per run of a subject with sound")
    parser.add_argument("--out", type=Path, default=ROOT / "bench/results")
    options = parser.parse_args()

    build()
    # Each subject has a desktop of its own; the runs take turns, so that a slow
    # moment of the machine falls on every subject alike.
    desktops = {name: Desktop() for name, *_ in SUBJECTS}
    results = {name: [] for name, *_ in SUBJECTS}
    try:
        for _ in range(options.warm_ups):  # page cache, font caches, the server's first clients
            for name, command, _, _ in SUBJECTS:
                probe(desktops[name], command, 0)
        for run in range(options.runs):
            for name, command, sound, _ in SUBJECTS:
                results[name].append(probe(desktops[name], command, options.presses if sound else 0))
            print(f"run {run + 1} of {options.runs}", file=sys.stderr)
    finally:
        for desktop in desktops.values():
            desktop.close()
    cost = {"zovryn": instructions_per_click("game"), "qt-bare": instructions_per_click("bare")}

    rows = []
    frames = {name: [r["first_frame_ms"] for r in runs] for name, runs in results.items()}
    memory = {name: [r["peak_rss_kib"] for r in runs] for name, runs in results.items()}
    floor = statistics.median(p["press_to_sound"] for r in results["pulse"] for p in r["latency_ms"])
    cue_seconds = 0.28
    for name, _, sound, what in SUBJECTS:
        runs = results[name]
        frame = spread([r["first_frame_ms"] for r in runs])
        inproc = spread([r["in_process_ms"] for r in runs])
        rss = spread([r["peak_rss_kib"] / 1024 for r in runs])
        row = {"subject": name, "what": what, "first_frame_ms": frame, "in_process_ms": inproc, "rss_mib": rss,
               "frame_ratio": ratio_interval(frames[name], frames["qt-bare"]),
               "frame_ratio_2": ratio_interval(frames[name], frames["qt-libs"]),
               "rss_ratio": ratio_interval(memory[name], memory["qt-bare"]),
               "rss_ratio_2": ratio_interval(memory[name], memory["qt-libs"])}
        if sound:
            presses = [p for r in runs for p in r["latency_ms"]]
            lat = [p["press_to_sound"] for p in presses]
            row["press_to_sound_ms"] = spread(lat) if min(lat) >= 0 else None
            row["missed"] = sum(1 for v in lat if v < 0)
            row["whole"] = sum(1 for p in presses if p["heard"] >= 0.9 * cue_seconds * 1000)
            row["presses"] = len(presses)
            row["floor_ratio"] = statistics.median(v for v in lat if v >= 0) / floor
        if name in cost:
            row["instructions_per_click"] = cost[name]
        rows.append(row)

    fmt = lambda t, unit="": f"{t[0]:.1f}{unit} ({t[1]:.1f}–{t[2]:.1f})"
    ratio = lambda t: f"{t[0]:.3f} [{t[1]:.3f}–{t[2]:.3f}]"
    lines = [f"Benchmark of {datetime.date.today()} on {platform.node()} ({os.cpu_count()} cores, "
             f"{platform.machine()}): {options.warm_ups} warm-up starts, then {options.runs} starts a subject, "
             "the subjects taking turns; medians (min–max), ratios of medians [95 % bootstrap interval].", "",
             "| subject | first frame, ms | in-process | × (1) | × (2) | peak RSS, MiB | × (1) | × (2) | click → sound, ms | × floor | whole | instructions/click |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for row in rows:
        sound = row.get("press_to_sound_ms")
        lines.append("| " + " | ".join([
            f"{row['subject']}: {row['what']}", fmt(row["first_frame_ms"]), fmt(row["in_process_ms"]),
            ratio(row["frame_ratio"]), ratio(row["frame_ratio_2"]), fmt(row["rss_mib"]),
            ratio(row["rss_ratio"]), ratio(row["rss_ratio_2"]),
            fmt(sound) if sound else ("—" if "presses" not in row else f"{row['missed']} missed"),
            f"{row['floor_ratio']:.2f}" if "floor_ratio" in row else "—",
            f"{row['whole']}/{row['presses']}" if "presses" in row else "—",
            f"{row['instructions_per_click'] / 1e6:.3f} M" if "instructions_per_click" in row else "—"]) + " |")
    game = rows[0]
    lines += ["", "Targets for the game:",
              f"- first frame within 1.05 × (2): {ratio(game['frame_ratio_2'])}; to (1): {ratio(game['frame_ratio'])}",
              f"- peak RSS within 1.05 × (2): {ratio(game['rss_ratio_2'])}; to (1): {ratio(game['rss_ratio'])}",
              f"- click → sound median ≤ 1.2 × the raw PulseAudio floor (4), worst ≤ 20 ms: "
              f"{game['floor_ratio']:.2f} × floor, {fmt(game['press_to_sound_ms'])}"
              if game.get("press_to_sound_ms") else "- click → sound: missed presses",
              f"- every cue whole: {game['whole']}/{game['presses']}",
              "", "Measured, without a target (its floor is the edit boxes' own text layout):",
              f"- instructions per ordinary exchange: {cost['zovryn'] / 1e6:.3f} M, "
              f"{cost['zovryn'] / cost['qt-bare']:.2f} × a bare click ({cost['qt-bare'] / 1e6:.3f} M)"]
    table = "\n".join(lines)
    print(table)

    options.out.mkdir(parents=True, exist_ok=True)
    (options.out / "latest.md").write_text(table + "\n")
    (options.out / "latest.json").write_text(json.dumps({"rows": rows, "runs": results}, indent=1))
    plot(results, options.out / "latest.png")


def plot(results, path):
    """Box plots of the first frame and click-to-sound times, drawn with gnuplot."""
    names = list(results)
    with tempfile.TemporaryDirectory() as tmp:
        panels = []
        for title, values in (
                ("Process start to first painted frame", lambda runs: [r["first_frame_ms"] for r in runs]),
                ("Click to first sound on the sink",
                 lambda runs: [p["press_to_sound"] for r in runs for p in r["latency_ms"] if p["press_to_sound"] >= 0])):
            plots = []
            for i, name in enumerate(names):
                data = values(results[name])
                if not data:
                    continue
                file = Path(tmp) / f"{len(panels)}-{i}.dat"
                file.write_text("\n".join(str(v) for v in data) + "\n")
                plots.append(f'"{file}" using ({i}):1 with boxplot lc {i + 1} notitle')
            panels.append(f'set title "{title}"\nplot ' + ", ".join(plots))
        tics = ", ".join(f'"{n}" {i}' for i, n in enumerate(names))
        script = f"""
set terminal pngcairo size 1100,450 font "Liberation Sans,10"
set output "{path}"
set multiplot layout 1,2
set style boxplot nooutliers
set style fill solid 0.3
set xtics ({tics})
set xrange [-0.6:{len(names) - 0.4}]
set ylabel "ms"
{panels[0]}
{panels[1]}
unset multiplot
"""
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


if __name__ == "__main__":
    main()
