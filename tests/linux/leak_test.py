#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program started, played, left by its sound server and found again,
and closed, under valgrind's memory checker: no invalid memory access anywhere
in the process, and no block definitely lost from our own code.

Usage: leak_test.py GAME_BINARY SOURCE_DIR RESULTS_DIR"""

import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from desktop import Desktop, wait_for

game, source, results = (Path(a).resolve() for a in sys.argv[1:4])
results.mkdir(parents=True, exist_ok=True)
report = results / "valgrind-leaks.xml"

desktop = Desktop()
try:
    process = subprocess.Popen(["valgrind", "--leak-check=full", "--show-leak-kinds=definite",
                                "--xml=yes", f"--xml-file={report}", str(game)],
                               cwd=source, env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    main = desktop.wait_window("Зоврин", timeout=120)
    # Up once its cues have reached the sound server and it has the keyboard.
    wait_for(lambda: "Zovryn" in desktop.sound_clients(), timeout=120, what="the game's sound connection")
    wait_for(lambda: desktop.active_window() == main, timeout=60, what="the battle window to be active")
    # A new game, a press with nothing chosen, the About box, then Ctrl+X
    # right after a press, while its cue is still on its way to the server.
    desktop.key("F2")
    desktop.key(*["Tab"] * 10, "space")
    desktop.key("F1")
    desktop.wait_window("^About$", timeout=60)
    desktop.key("shift+Tab", "space")  # from its first control back to OK, which closes it
    wait_for(lambda: not desktop.windows("^About$") and desktop.active_window() == main, timeout=60,
             what="the About box to close")
    # The sound server goes away and comes back: the game lets its lost
    # connection go when it connects again.
    desktop.stop_sound_server()
    wait_for(lambda: "Zovryn" not in desktop.sound_clients(), timeout=60, what="the server gone")
    desktop.start_sound_server()
    wait_for(lambda: "Zovryn" in desktop.sound_clients(), timeout=120, what="the game connected again")
    desktop.key("space", "ctrl+x")
    _, err = process.communicate(timeout=180)
finally:
    desktop.close()


def frames(element):
    return [(f.findtext("fn") or f.findtext("obj") or "?", f.findtext("dir") or "", f.findtext("file") or "")
            for f in element.iter("frame")]


def listing(element):
    """The first stack: where it happened, not where the memory came from."""
    stack = element.find("stack")
    return "\n  ".join(f"{fn} ({file})" for fn, _, file in frames(stack if stack is not None else element))


# valgrind writes the leak records after it has closed its document, and a forked
# child appends its own: read all of it.
text = report.read_text(errors="replace")
text = text.replace("<valgrindoutput>", "").replace("</valgrindoutput>", "")
document = ET.fromstring("<all>" + text.split("?>", 1)[-1] + "</all>")

if process.returncode != 0:
    # The stack of a fatal signal is in the report, not on standard error.
    crash = "\n".join(f"{signal.findtext('signame')} at {signal.findtext('siaddr')} in thread {signal.findtext('tid')}:\n  {listing(signal)}"
                      for signal in document.iter("fatal_signal"))
    sys.exit(f"the game ended with {process.returncode}: {err[-2000:]}\n{crash}")

# An invalid access in the toolkit is as fatal to the game as one in our code.
invalid = [f"{error.findtext('what')} in thread {error.findtext('tid')}:\n  {listing(error)}"
           for error in document.iter("error") if (error.findtext("kind") or "").startswith("Invalid")]
if invalid:
    sys.exit("invalid memory access:\n" + "\n".join(invalid))

ours = []
for error in document.iter("error"):
    if error.findtext("kind") != "Leak_DefinitelyLost":
        continue
    if any(directory.startswith(str(source)) for _, directory, _ in frames(error)):
        ours.append(error.findtext("xwhat/text") + "\n  " + listing(error))
if ours:
    sys.exit("definitely lost from our code:\n" + "\n".join(ours))
print(f"no definite leak in our code ({report})")
