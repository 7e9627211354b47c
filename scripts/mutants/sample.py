#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A seeded random sample of generated mutants across the tree, each run
against the stage of the test command that covers its file, random players
included; then killed, survived and timed out, by folder, with a 95 % interval
on the score. Run by scripts/mutation-sample from the source tree, after the
setup; each worker has a clean checkout of the committed tree of its own.

    sample.py [--count N] [--seed S] [--workers STAGE=K ...] [--report | --again]

Results go to build-mutants/results.jsonl, one line a mutant, so that a run
stopped part way goes on where it was; --report only reports them, and
--again tests the survivors once more, at the tree's newest commit. A
survivor shown equivalent is listed, with why, in equivalent.tsv here."""

import argparse
import collections
import hashlib
import json
import math
import os
import random
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rules  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "build-mutants"
RESULTS = OUT / "results.jsonl"
EQUIVALENT = Path(__file__).resolve().parent / "equivalent.tsv"
# Each folder's files, and the stages of the test command that cover them.
FOLDERS = {"duel": "linux", "ui": "linux", "forms/form_compiler": "windows web linux", "win32": "windows",
           "web/page": "web"}
# The form compiler's emitters are each one front end's, and its own test's.
EMITTERS = {"forms/form_compiler/qt.py": "linux", "forms/form_compiler/web.py": "web linux",
            "forms/form_compiler/win32.py": "windows linux"}
SOURCES = (".cpp", ".h", ".py", ".js")
DEFAULT_WORKERS = {"linux": 2, "windows": 1, "web": 2, "web linux": 1, "windows linux": 1, "windows web linux": 1}


def folder_of(name):
    return next(f for f in FOLDERS if name.startswith(f + "/"))


def stages_of(name):
    return EMITTERS.get(name) or FOLDERS[folder_of(name)]


def generate():
    """Every mutant of every file, in a fixed order."""
    found = []
    cxx_tool = shutil.which("mutate")  # universalmutator, where it is installed
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).iterdir()):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            name = path.relative_to(ROOT).as_posix()
            if path.suffix == ".js":
                continue
            found += universal_mutants(path, name) if cxx_tool else rules.mutants_of(path, name)
    scripts = [str(p.relative_to(ROOT)) for p in sorted((ROOT / "web/page").glob("*.js"))]
    listed = subprocess.run(["node", str(ROOT / "scripts/mutants/stryker_mutants.mjs"), *scripts], cwd=ROOT,
                            capture_output=True, text=True, check=True, env=dict(os.environ, NODE_PATH=str(
                                ROOT / "scripts/mutants/node_modules")))
    found += [json.loads(line) for line in listed.stdout.splitlines() if line.strip()]
    for m in found:
        m["id"] = hashlib.sha1(json.dumps([m["file"], m["start"], m["end"], m["replacement"]]).encode()).hexdigest()[:12]
    return found


def universal_mutants(path, name):
    """universalmutator's mutants of one file, each as the one line it changes."""
    with_mutants = OUT / "universalmutator" / name.replace("/", "_")
    with_mutants.mkdir(parents=True, exist_ok=True)
    subprocess.run(["mutate", str(path), "--noCheck", "--mutantDir", str(with_mutants)], capture_output=True,
                   check=True)
    original = path.read_text(encoding="utf-8").split("\n")
    found = []
    for each in sorted(with_mutants.glob(f"{path.stem}.mutant.*{path.suffix}")):
        changed = each.read_text(encoding="utf-8", errors="replace").split("\n")
        lines = [i for i, (a, b) in enumerate(zip(original, changed)) if a != b]
        if len(changed) == len(original) and len(lines) == 1:
            i = lines[0]
            found.append({"file": name, "start": [i, 0], "end": [i, len(original[i])], "replacement": changed[i],
                          "rule": "universalmutator", "tool": "universalmutator"})
    return found


def applied(text, m):
    """The file's text with the mutant's span replaced."""
    lines = text.split("\n")
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line) + 1)
    start = offsets[m["start"][0]] + m["start"][1]
    end = offsets[m["end"][0]] + m["end"][1]
    return text[:start] + m["replacement"] + text[end:]


def diff_line(text, m):
    """The mutant's first changed line, before and after."""
    before = text.split("\n")[m["start"][0]]
    after = applied(text, m).split("\n")[m["start"][0]]
    return before.strip(), after.strip()


class Worker:
    """A checkout of the committed tree, built once, in which one mutant at a
    time is written, built and tested with the stage's own commands."""

    def __init__(self, stage, number, jobs):
        self.stage, self.jobs = stage, jobs
        self.tree = OUT / f"{stage.replace(' ', '+')}-{number}"
        self.windows = "windows" in stage.split()
        self.limit = None

    def prepare(self):
        if not self.tree.exists():
            subprocess.run(["git", "worktree", "add", "--detach", "--force", str(self.tree), "HEAD"], cwd=ROOT,
                           check=True, capture_output=True)
        head = subprocess.run(["git", "rev-parse", "HEAD"], cwd=ROOT, check=True, capture_output=True,
                              text=True).stdout.strip()
        subprocess.run(["git", "checkout", "--force", "--detach", head], cwd=self.tree, check=True,
                       capture_output=True)
        # The tests' own npm packages, in this checkout too.
        subprocess.run(["sh", "scripts/setup"], cwd=self.tree, check=True, capture_output=True)
        built = self.run("--no-tests", limit=3600)
        if built[0] != 0:
            raise RuntimeError(f"{self.tree}: the unmutated tree does not build: {built[1][-2000:]}")
        if self.windows:
            subprocess.run(["sh", "scripts/wine-prefix", str(self.tree / "build-windows/wine-prefix")],
                           cwd=self.tree, check=True, capture_output=True)
        began = time.monotonic()
        code, said = self.run("--no-build", limit=3600)
        if code != 0:
            raise RuntimeError(f"{self.tree}: the unmutated stage fails: {said[-3000:]}")
        # A mutant that takes three times as long as the clean run is taken to hang.
        self.limit = max(300.0, 3 * (time.monotonic() - began))

    def run(self, flag, limit):
        env = dict(os.environ, ZOVRYN_STAGES=self.stage, ZOVRYN_JOBS=str(self.jobs))
        if self.windows:
            env["WINEPREFIX"] = str(self.tree / "build-windows/wine-prefix")
        command = ["sh", "scripts/stages", flag] + (["--stop-on-failure"] if flag == "--no-build" else [])
        process = subprocess.Popen(command, cwd=self.tree, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, errors="replace", start_new_session=True)
        try:
            out, _ = process.communicate(timeout=limit)
            return process.returncode, out
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, _ = process.communicate()
            if self.windows:
                subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
            return None, out

    def test(self, m):
        path = self.tree / m["file"]
        original = path.read_text(encoding="utf-8")
        path.write_text(applied(original, m), encoding="utf-8")
        began = time.monotonic()
        try:
            if m["file"].endswith(".py"):
                try:
                    compile(applied(original, m), m["file"], "exec")
                except SyntaxError:
                    return {"status": "invalid", "why": "not Python"}
            code, said = self.run("--no-tests", limit=1800)
            if code != 0:
                # C++ that does not compile is no mutant; a script that is
                # still a script and breaks the build is caught by it.
                if m["file"].endswith((".cpp", ".h")):
                    return {"status": "invalid", "why": "does not build"}
                return {"status": "killed", "by": ["the build"], "seconds": round(time.monotonic() - began)}
            code, said = self.run("--no-build", limit=self.limit)
            if code is None:
                return {"status": "timed out", "seconds": round(time.monotonic() - began)}
            if code == 0:
                return {"status": "survived", "seconds": round(time.monotonic() - began)}
            failed = [line.split(" - ", 1)[-1].split(" (")[0].strip() for line in said.splitlines()
                      if " - " in line and ("(Failed)" in line or "(Timeout)" in line or "(SEGFAULT)" in line
                                            or "(Subprocess aborted)" in line)]
            return {"status": "killed", "by": failed[:3], "seconds": round(time.monotonic() - began)}
        finally:
            path.write_text(original, encoding="utf-8")


def load():
    """Each mutant's newest result, with the status it had first."""
    done = {}
    if RESULTS.exists():
        for line in RESULTS.read_text(encoding="utf-8").splitlines():
            if line.strip():
                record = json.loads(line)
                record["first"] = done.get(record["id"], record).get("first", record["status"])
                done[record["id"]] = record
    if EQUIVALENT.exists():
        for line in EQUIVALENT.read_text(encoding="utf-8").splitlines():
            if line.strip() and not line.startswith("#"):
                mutant, _, why = line.split("\t", 2)
                if done.get(mutant, {}).get("status") == "survived":
                    done[mutant]["equivalent"] = why
    return done


def wilson(k, n, z=1.96):
    if n == 0:
        return (0.0, 1.0)
    p = k / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return (max(0.0, centre - half), min(1.0, centre + half))


def report(sample, done, count):
    rows = collections.defaultdict(collections.Counter)
    survivors = []
    tested = [m for m in sample if m["id"] in done and done[m["id"]]["status"] != "invalid"][:count]
    for m in tested:
        r = done[m["id"]]
        status = r["status"]
        if status == "survived" and r.get("equivalent"):
            status = "equivalent"
        rows[folder_of(m["file"])][status] += 1
        rows["all"][status] += 1
        if r["status"] == "survived":
            survivors.append((m, r))
    invalid = collections.Counter(folder_of(m["file"]) for m in sample if done.get(m["id"], {}).get("status")
                                  == "invalid")
    print(f"mutation sample: {len(tested)} mutants tested of {count} drawn ({sum(invalid.values())} set aside "
          "as not building)")
    print(f"{'folder':22} {'killed':>6} {'timeout':>7} {'survived':>8} {'equiv':>5} {'score':>6}  95 % interval")
    for folder in [*FOLDERS, "all"]:
        c = rows[folder]
        detected = c["killed"] + c["timed out"]
        scored = detected + c["survived"]
        low, high = wilson(detected, scored)
        score = f"{100 * detected / scored:5.1f}%" if scored else "    -"
        print(f"{folder:22} {c['killed']:6} {c['timed out']:7} {c['survived']:8} {c['equivalent']:5} {score:>6}  "
              f"{100 * low:.1f}-{100 * high:.1f} %")
    print("survivors when first tested, and what became of them:")
    for m in tested:
        r = done[m["id"]]
        if r["first"] != "survived":
            continue
        text = (ROOT / m["file"]).read_text(encoding="utf-8")
        before, after = diff_line(text, m)
        now = (f"equivalent: {r['equivalent']}" if r.get("equivalent") else
               f"now {r['status']}" + (f" by {', '.join(r.get('by', []))}" if r.get("by") else ""))
        print(f"  {m['id']} {m['file']}:{m['start'][0] + 1} {m['rule']}: {before!r} -> {after!r}\n      {now}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=20270103)
    parser.add_argument("--workers", nargs="*", default=[], help="STAGE=K: K checkouts for that stage")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--again", action="store_true", help="the survivors tested once more")
    parser.add_argument("--stage", help="with --again: this stage alone, for a quicker look (a survivor there "
                                        "may still be caught by the other stages)")
    args = parser.parse_args()
    OUT.mkdir(exist_ok=True)
    everything = generate()
    sample = random.Random(args.seed).sample(everything, len(everything))  # the draw's order, seeded
    done = load()
    by_folder = collections.Counter(folder_of(m["file"]) for m in everything)
    print("mutants generated: " + ", ".join(f"{f} {n}" for f, n in by_folder.items())
          + f"; C++ and Python by {'universalmutator' if shutil.which('mutate') else 'the built-in rules'}")
    if args.report:
        report(sample, done, args.count)
        return 0
    workers = dict(DEFAULT_WORKERS, **{k: int(v) for k, v in (w.split("=") for w in args.workers)})
    lock = threading.Lock()
    # The first COUNT mutants that build, in the draw's order; each stage's
    # workers take that stage's mutants from the front.
    queues = collections.defaultdict(list)
    valid = 0
    for m in sample:
        r = done.get(m["id"])
        if r and r["status"] == "invalid":
            continue
        if valid >= args.count:
            break
        valid += 1
        if not r if not args.again else r and r["status"] == "survived" and not r.get("equivalent"):
            queues[stages_of(m["file"])].append(m)
    if args.again:
        # The survivors the report lists, whatever stage was behind when they were drawn.
        queues.clear()
        tested = [m for m in sample if m["id"] in done and done[m["id"]]["status"] != "invalid"][:args.count]
        for m in tested:
            if done[m["id"]]["status"] == "survived" and not done[m["id"]].get("equivalent"):
                queues[args.stage or stages_of(m["file"])].append(m)
    # Mutants set aside as not building are replaced by the next ones drawn.
    spare = [m for m in sample[sample.index(m) + 1:] if m["id"] not in done] \
        if valid >= args.count and not args.again else []

    def work(stage, number, jobs):
        worker = Worker(stage, number, jobs)
        worker.prepare()
        print(f"{stage}-{number}: ready, a mutant's limit {worker.limit:.0f} s", flush=True)
        while True:
            with lock:
                if not queues[stage]:
                    return
                m = queues[stage].pop(0)
            result = worker.test(m)
            record = {"id": m["id"], "file": m["file"], "line": m["start"][0] + 1, "rule": m["rule"], **result}
            with lock:
                with open(RESULTS, "a", encoding="utf-8") as out:
                    out.write(json.dumps(record, ensure_ascii=False) + "\n")
                if result["status"] == "invalid":
                    refill = next((s for s in spare if stages_of(s["file"]) == stage), None)
                    if refill:
                        spare.remove(refill)
                        queues[stage].append(refill)
            print(f"{stage}-{number}: {m['file']}:{m['start'][0] + 1} {m['rule']}: {result['status']}", flush=True)

    cores = os.cpu_count() or 2
    threads = [threading.Thread(target=work, args=(stage, n, max(2, cores // max(1, sum(workers.values())))))
               for stage, k in workers.items() if queues[stage] for n in range(1, k + 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    report(sample, load(), args.count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
