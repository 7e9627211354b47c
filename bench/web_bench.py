#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Benchmarks the browser's game in headless Chromium against references
measured in the same run and the same browser: the bytes a first visit moves,
counted by the server (the page's and the service worker's fetches), navigation
to the first contentful paint against a static page with the same controls and
no script and against that page held until the game's sounds are decoded (the
floor of a start-up that decodes them first), on the local link and on a
phone's mobile network, press to first sound on a null sink against a bare
page that plays the same WAV through Web Audio on a click, and Lighthouse's
mobile run (the median of --audits runs).

Usage: bench/web_bench.py [--runs N] [--warm-ups N] [--presses N] [--audits N] [--out DIR]   (after
scripts/build-web, with tests/support and web on PYTHONPATH, as sh scripts/bench runs it)"""

import argparse
import datetime
import json
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SITE = ROOT / "build-web/site"
import audio
import serve
from assembly.compression import compressed_copies
from browser import CHROMIUM, PHONE, QUIET, Browser, Server, sound_env
from desktop import SINK, Desktop
from intervals import ratio_interval, spread

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

RATE = 48000
CHUNK = RATE // 400  # 2.5 ms of mono 16-bit samples
LOUD = int(32768 * 10 ** (-45 / 20))
QUIET_S = 0.3
BUDGET_KIB = 200
GAME_READY = "return !!document.getElementById('index')"  # the battle window is in the page
# Lighthouse's mobile profile as DevTools applies it: a slow 4G link, and a
# processor four times slower than this one.
MOBILE_NETWORK = {"offline": False, "latency": 562.5, "downloadThroughput": 1474.56 * 1024 / 8,
                  "uploadThroughput": 675 * 1024 / 8}
MOBILE_CPU = 4


class Counted(serve.Handler):
    """The site's own server, as a host serves it (no cache headers of the
    tests'), noting each answer's bytes on the wire, headers included, and who
    asked: the page, or the service worker (its requests name sw.js as their
    referrer)."""
    quiet = True
    answers = []

    def setup(self):
        super().setup()
        sent, write = [0], self.wfile.write

        def counted(data):
            sent[0] += len(data)
            return write(data)
        self.wfile.write, self.sent = counted, sent

    def handle_one_request(self):
        self.sent[0] = 0
        super().handle_one_request()
        if getattr(self, "command", None):
            by = "worker" if "/sw.js" in (self.headers.get("Referer") or "") else "page"
            self.answers.append({"path": self.path, "by": by, "bytes": self.sent[0],
                                 "status": getattr(self, "status", None),
                                 "coding": self.encoding[0] if self.encoding else None})

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)


def first_visit_bytes(env, site):
    """A first visit in a fresh browser until the service worker has kept the
    game: each answer the server gave, and who asked."""
    Counted.answers = []
    httpd = serve.server(site, 0, Counted)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    browser = Browser(env)
    try:
        browser.driver.get(f"http://127.0.0.1:{httpd.server_address[1]}/")
        browser.wait(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"), timeout=60,
                     what="the service worker to keep the game")
        answers = list(Counted.answers)
    finally:
        browser.close()
        httpd.shutdown()
        httpd.server_close()
    bodies = {}
    for a in answers:
        if a["status"] == 200:
            bodies[a["path"]] = bodies.get(a["path"], 0) + 1
    twice = sorted(path for path, n in bodies.items() if n > 1)
    return answers, twice


class Monitor:
    """The sink's monitor read from a pipe at 2.5 ms a chunk, each chunk stamped
    with the wall clock as it arrives."""

    def __init__(self, desktop):
        self.process = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", "--channels=1", f"--rate={RATE}", "--latency-msec=5",
             f"--device={SINK}.monitor"], env=desktop.env, stdout=subprocess.PIPE, bufsize=0)
        self.chunks = []  # (arrival time, peak)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            data = self.process.stdout.read(CHUNK * 2)
            if not data:
                return
            now = time.time()
            pending += data
            while len(pending) >= CHUNK * 2:
                block, pending = pending[:CHUNK * 2], pending[CHUNK * 2:]
                samples = memoryview(block).cast("h")
                self.chunks.append((now, max(max(samples), -min(samples))))

    def heard_after(self, since, timeout=10):
        """(first loud moment, seconds heard) of the sound after `since`, once it has ended."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            loud = [(t, i) for i, (t, peak) in enumerate(self.chunks) if t > since and peak > LOUD]
            if loud and self.chunks[-1][0] - max(t for t, _ in loud) > QUIET_S:
                first_time, first = loud[0]
                last = loud[-1][1]
                # A chunk's samples end at its arrival: its first sample came a chunk earlier.
                return first_time - CHUNK / RATE, (last - first + 1) * CHUNK / RATE
            time.sleep(0.005)
        raise TimeoutError("no sound on the sink")

    def close(self):
        self.process.kill()
        self.process.wait()


def static_copy(browser, url, folder):
    """The game's page as it stands once started, with every script and what
    only the script fetches taken out: the same controls, texts, styles and
    fonts, painted without a script."""
    d = browser.driver
    d.get(url)
    browser.wait(lambda d: d.execute_script(GAME_READY), what="the game")
    html = d.execute_script("""
        for (const e of document.querySelectorAll('input')) e.setAttribute('value', e.value);
        for (const e of document.querySelectorAll('textarea')) e.textContent = e.value;
        const copy = document.documentElement.cloneNode(true);
        for (const e of copy.querySelectorAll('script, link[rel=preload]:not([as=font]), link[rel=manifest], noscript')) e.remove();
        return '<!DOCTYPE html>\\n' + copy.outerHTML;""")
    (folder / "static.html").write_text(html, encoding="utf-8")
    sounds = d.execute_script("return [...zovrynEarly.sounds.keys()].map(zovrynEarly.address)")
    if not sounds:
        raise AssertionError("the game's page names no sounds to fetch")
    (folder / "sounds_first.html").write_text(sounds_first(html, sounds), encoding="utf-8")


def sounds_first(html, sounds):
    """The static copy kept hidden until the game's sounds are fetched and
    decoded as the game does it, with no script of the game: the least that a
    start-up decoding them before its window shows can take."""
    if "<body>" not in html:
        raise AssertionError("the static copy's body has attributes of its own")
    script = ('<script>\n"use strict";\n'
              f"Promise.all({json.dumps(sounds)}.map((url) => fetch(url).then((r) => r.arrayBuffer())\n"
              "    .then((data) => new OfflineAudioContext(1, 1, 44100).decodeAudioData(data))))\n"
              '    .then(() => { document.body.style.visibility = ""; });\n</script>\n')
    head = html.index("<head>") + len("<head>")
    body = html.index("<body>")
    return (html[:head] + script + html[head:body] + '<body style="visibility: hidden">'
            + html[body + len("<body>"):])


def first_paint(browser, url, game):
    """A first visit in a browser that is already running: nothing kept from
    the last visit (storage and service worker cleared, no HTTP cache)."""
    d = browser.driver
    d.get("about:blank")
    origin = "/".join(url.split("/", 3)[:3])
    d.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
    d.get(url)
    fcp, shown = browser.wait(lambda d: d.execute_script(
        "const p = performance.getEntriesByName('first-contentful-paint')[0];"
        "const m = performance.getEntriesByName('zovryn-battle-window')[0];"
        "return p && [p.startTime, m ? m.startTime : null]"), what="the first contentful paint")
    if game and (shown is None or fcp < shown):
        raise AssertionError(f"painted at {fcp} ms before the battle window at {shown} ms")
    return fcp


def press_to_sound(browser, monitor, url, presses, ready):
    d = browser.driver
    d.get(url)
    browser.wait(lambda d: d.execute_script(ready), what="the page to be ready")
    d.execute_script("document.addEventListener('pointerdown',"
                     " (e) => { window.pressedAt = performance.timeOrigin + e.timeStamp; }, true)")
    ok = d.find_element(By.ID, "Ok")
    # The first press resumes the audio context: not counted.
    since = time.time()
    ActionChains(d).move_to_element(ok).click().perform()
    browser.wait(lambda d: d.execute_script("return window.pressedAt"), what="the press")
    monitor.heard_after(since)
    results = []
    for _ in range(presses):
        since = time.time()
        ActionChains(d).move_to_element(ok).click().perform()
        heard_at, seconds = monitor.heard_after(since)
        pressed = d.execute_script("return window.pressedAt") / 1000
        results.append({"ms": (heard_at - pressed) * 1000, "heard_s": seconds})
    return results


def mobile(browser):
    d = browser.driver
    d.execute_cdp_cmd("Network.emulateNetworkConditions", MOBILE_NETWORK)
    d.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": MOBILE_CPU})
    return browser


class Quiet(serve.Handler):
    quiet = True


LIGHTHOUSE = ROOT / "bench/lighthouse/node_modules/.bin/lighthouse"  # installed from its lock file by scripts/bench
CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
METRICS = ("total-blocking-time", "first-contentful-paint")  # ms


def lighthouse(site, runs):
    """Lighthouse's mobile run of the site as a static host serves it, `runs`
    times, each in a browser of its own: each category's scores, what each
    audit that fell short said, the blocking time and first paint of every
    run (a full score hides its figure), and the audits that could not run."""
    httpd = serve.server(site, 0, Quiet)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{httpd.server_address[1]}/"
    scores = {c: [] for c in CATEGORIES}
    short, failed = {}, set()
    metrics = {m: [] for m in METRICS}
    try:
        for _ in range(runs):
            with tempfile.TemporaryDirectory(prefix="zovryn-lighthouse-") as where:
                report = Path(where) / "report.json"
                subprocess.run([str(LIGHTHOUSE), url, "--quiet", "--output=json", f"--output-path={report}",
                                "--only-categories=" + ",".join(CATEGORIES),
                                "--chrome-flags=--headless=new --no-sandbox --disable-gpu " + " ".join(QUIET)],
                               env=dict(os.environ, CHROME_PATH=CHROMIUM), check=True, timeout=300,
                               stdout=subprocess.DEVNULL)
                found = json.loads(report.read_text())
            for c in CATEGORIES:
                scores[c].append(round(found["categories"][c]["score"] * 100))
            for m in METRICS:
                metrics[m].append(round(found["audits"][m]["numericValue"]))
            for name, audit in found["audits"].items():
                if audit.get("scoreDisplayMode") == "error":
                    failed.add(name)
                elif audit.get("score") is not None and audit["score"] < 1 and \
                        audit.get("scoreDisplayMode") in ("binary", "numeric", "metricSavings"):
                    short.setdefault(name, []).append(audit.get("displayValue") or str(audit["score"]))
    finally:
        httpd.shutdown()
        httpd.server_close()
    return scores, short, metrics, sorted(failed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=25)
    parser.add_argument("--warm-ups", type=int, default=2)
    parser.add_argument("--presses", type=int, default=3)
    parser.add_argument("--audits", type=int, default=5, help="Lighthouse's runs")
    parser.add_argument("--out", type=Path, default=ROOT / "bench/results")
    parser.add_argument("--site", type=Path, default=SITE)
    options = parser.parse_args()
    site = options.site

    folder = Path(tempfile.mkdtemp(prefix="zovryn-web-bench-"))
    desktop = Desktop(display=False, audio=True)
    env = sound_env(desktop)
    browsers, monitor, server = [], None, None
    try:
        audits = lighthouse(site, options.audits)
        answers, twice = first_visit_bytes(env, site)
        shutil.copytree(site, folder / "site")
        shutil.copyfile(ROOT / "bench/web/bare_sound.html", folder / "site/bare_sound.html")
        server = Server(folder / "site")
        game_url, static_url = server.url, server.url + "static.html"
        floor_url = server.url + "sounds_first.html"
        # Two browsers paint the three pages in turn with no HTTP cache, one on
        # the local link, one as a phone on its mobile network; two more play the sounds.
        paint, phone = Browser(env), Browser(env, mobile=PHONE)
        game, bare = Browser(env), Browser(env)
        browsers += [paint, phone, game, bare]
        static_copy(game, game_url, folder / "site")
        for name in ("static.html", "sounds_first.html"):  # compressed as the game's page is
            compressed_copies(folder / "site" / name)
        for b in (paint, phone):
            b.driver.execute_cdp_cmd("Network.enable", {})
            b.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        mobile(phone)
        monitor = Monitor(desktop)
        pages = (("game", game_url), ("static", static_url), ("sounds first", floor_url))
        paints = {link: {name: [] for name, _ in pages} for link in ("local", "mobile")}
        sound = {"game": [], "bare": []}
        for run in range(options.warm_ups + options.runs):
            counted = run >= options.warm_ups
            for link, b in (("local", paint), ("mobile", phone)):
                for name, url in pages:
                    value = first_paint(b, url, name == "game")
                    if counted:
                        paints[link][name].append(value)
            for name, b, url, ready in (
                    ("game", game, game_url, GAME_READY),
                    ("bare", bare, server.url + "bare_sound.html", "return document.body.dataset.ready === '1'")):
                value = press_to_sound(b, monitor, url, options.presses, ready)
                b.driver.get("about:blank")  # no sound running while the next page paints
                if counted:
                    sound[name] += value
            print(f"run {run + 1} of {options.warm_ups + options.runs}", file=sys.stderr)
    finally:
        if monitor:
            monitor.close()
        for b in browsers:
            b.close()
        if server:
            server.stop()
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)

    cue = len(audio.reference_envelope(ROOT / "sounds/error.WAV")) * audio.WINDOW_MS / 1000
    ms = {name: [p["ms"] for p in presses] for name, presses in sound.items()}
    whole = {name: sum(1 for p in presses if p["heard_s"] >= 0.9 * cue) for name, presses in sound.items()}
    fmt = lambda t: f"{t[0]:.0f} ({t[1]:.0f}–{t[2]:.0f})"
    ratio = lambda t: f"{t[0]:.3f} [{t[1]:.3f}–{t[2]:.3f}]"
    kib = {by: sum(a["bytes"] for a in answers if a["by"] == by) / 1024 for by in ("page", "worker")}
    sound_kib = sum(a["bytes"] for a in answers if "/sounds/" in a["path"]) / 1024
    sound_ratio = ratio_interval(ms["game"], ms["bare"])
    lines = [f"Browser benchmark of {datetime.date.today()} on {platform.node()} ({os.cpu_count()} cores), "
             f"headless Chromium: {options.warm_ups} warm-up runs, then {options.runs} runs, the subjects taking "
             f"turns; medians (min–max), ratios of medians [95 % bootstrap interval].", "",
             "| measure | the game | reference | × reference | target |", "|---|---|---|---|---|",
             f"| a first visit's bytes on the wire, KiB, the page's and the service worker's fetches "
             f"(sounds {sound_kib:.1f}), counted by the server | {kib['page'] + kib['worker']:.1f} "
             f"(page {kib['page']:.1f}, worker {kib['worker']:.1f}) | — | — | ≤ {BUDGET_KIB} |",
             f"| files whose body a first visit fetched twice | {len(twice)} {' '.join(twice)} | — | — | 0 |"]
    targets = {"local": {"static": "—", "sounds first": "≤ 1.10"},
               "mobile": {"static": "≤ 1.8", "sounds first": "≤ 1.10"}}
    for link, title in (("local", "local link, 1280×800"),
                        ("mobile", "mobile profile: 562.5 ms a request, 1474.56/675 kbit/s, CPU 4× slower, "
                                   "390×844")):
        p = paints[link]
        lines.append(f"| first contentful paint, {title}, ms | {fmt(spread(p['game']))} | "
                     f"{fmt(spread(p['static']))} (static page, same controls, no script) | "
                     f"{ratio(ratio_interval(p['game'], p['static']))} | {targets[link]['static']} |")
        lines.append(f"| the same | {fmt(spread(p['game']))} | {fmt(spread(p['sounds first']))} (the static page "
                     f"shown once the game's sounds are fetched and decoded, no other script: the floor) | "
                     f"{ratio(ratio_interval(p['game'], p['sounds first']))} | {targets[link]['sounds first']} |")
        lines.append(f"| the floor against the static page | {fmt(spread(p['sounds first']))} | "
                     f"{fmt(spread(p['static']))} | {ratio(ratio_interval(p['sounds first'], p['static']))} | — |")
    lines += [f"| press → first sound on the sink, ms | {fmt(spread(ms['game']))} | {fmt(spread(ms['bare']))} "
              f"(bare page, same WAV through Web Audio) | {ratio(sound_ratio)} | ≤ 1.1 |",
              f"| cues heard whole | {whole['game']}/{len(ms['game'])} | {whole['bare']}/{len(ms['bare'])} | — | all |",
              "", "Press to sound counts from the press's input event (its timeStamp) to the first loud 2.5 ms "
              "of the sink's monitor, read through a pipe at 5 ms latency; that path is the same for both pages.",
              "", "A first visit's answers (path, who asked, coding, bytes): " + ", ".join(
                  f"{a['path']} {a['by']} {a['coding'] or '-'} {a['status']} {a['bytes'] / 1024:.1f}"
                  for a in answers)]
    scores, short, metrics, failed = audits
    median = lambda values: sorted(values)[len(values) // 2]
    if options.audits > 0:  # --audits 0: the paints and sounds alone
        lines += ["", f"Lighthouse 12.2.3, mobile, {options.audits} runs, median (all runs): " + ", ".join(
        f"{c} {median(v)} ({' '.join(map(str, v))})" for c, v in scores.items()) + "; " + ", ".join(
        f"{m} {median(v)} ms ({' '.join(map(str, v))})" for m, v in metrics.items()) + ".",
              "Audits short of full marks: " + ("; ".join(f"{n} ({', '.join(v)})" for n, v in sorted(short.items()))
                                                or "none") + ".",
              "Audits that could not run with this Chromium, not scored: " + (", ".join(failed) or "none") + "."]
    table = "\n".join(lines)
    print(table)
    options.out.mkdir(parents=True, exist_ok=True)
    (options.out / "web-latest.md").write_text(table + "\n")
    (options.out / "web-latest.json").write_text(json.dumps(
        {"first_visit": answers, "fetched_twice": twice, "paint_ms": paints, "press_to_sound": sound,
         "lighthouse": {"scores": scores, "metrics_ms": metrics, "short": short,
                                                           "not_run": failed}}, indent=1))


if __name__ == "__main__":
    main()
