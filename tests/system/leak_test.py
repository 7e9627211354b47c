#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program started, played and closed under valgrind's leak checker:
no block definitely lost from our own code.

Usage: leak_test.py GAME_BINARY SOURCE_DIR RESULTS_DIR"""

import subprocess
import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop import Desktop  # noqa: E402

game, source, results = (Path(a).resolve() for a in sys.argv[1:4])
results.mkdir(parents=True, exist_ok=True)
report = results / "valgrind-leaks.xml"

desktop = Desktop()
try:
    process = subprocess.Popen(["valgrind", "--leak-check=full", "--show-leak-kinds=definite",
                                "--xml=yes", f"--xml-file={report}", str(game)],
                               cwd=source, env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    desktop.wait_window("Зоврин", timeout=120)
    time.sleep(1)
    # A new game, a press with nothing chosen, the About box, then Ctrl+X.
    desktop.key("F2")
    desktop.key(*["Tab"] * 10, "space")
    desktop.key("F1")
    desktop.wait_window("^About$", timeout=60)
    desktop.key("Escape")
    time.sleep(1)
    desktop.key("ctrl+x")
    _, err = process.communicate(timeout=180)
finally:
    desktop.close()

if process.returncode != 0:
    sys.exit(f"the game ended with {process.returncode}: {err[-2000:]}")

# valgrind writes the leak records after it has closed its document: read all of it.
text = report.read_text(errors="replace")
text = text.replace("<valgrindoutput>", "").replace("</valgrindoutput>", "")
text = "<all>" + text.split("?>", 1)[-1] + "</all>"
ours = []
for error in ET.fromstring(text).iter("error"):
    if error.findtext("kind") != "Leak_DefinitelyLost":
        continue
    frames = [(f.findtext("fn") or "?", f.findtext("dir") or "", f.findtext("file") or "")
              for f in error.iter("frame")]
    if any(directory.startswith(str(source)) for _, directory, _ in frames):
        ours.append(error.findtext("xwhat/text") + "\n  " + "\n  ".join(f"{fn} ({file})" for fn, _, file in frames))
if ours:
    sys.exit("definitely lost from our code:\n" + "\n".join(ours))
print(f"no definite leak in our code ({report})")
