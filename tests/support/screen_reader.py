# SPDX-License-Identifier: MIT
"""The real Orca on a private desktop: the accessibility bus from at-spi2-core
beside the desktop's session bus, and Orca's own log read as it is written.

Orca writes its log through Python's file buffering, which holds whole blocks
on a file but a line at a time on a terminal: the log goes to a pseudo-terminal
of ours, so each utterance is read the moment Orca has spoken it."""

import os
import re
import subprocess
import threading
import time
import tty
from pathlib import Path

from desktop import wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{", re.DOTALL)
# Orca indents the later lines of one entry by as much as its time stamp takes.
CONTINUED = " " * 18


class ScreenReader:
    def __init__(self, desktop, log_path):
        self.desktop = desktop
        self.log_path = Path(log_path)
        self.lines = []
        self.arrived = []  # when each line came, by time.monotonic()
        self.marks = {}
        self.lock = threading.Condition()
        env = desktop.env
        # Every toolkit joins the accessibility bus whether or not the desktop asked for it.
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", GTK_A11Y="atspi", NO_AT_BRIDGE="0",
                   ACCESSIBILITY_ENABLED="1", GNOME_ACCESSIBILITY="1")
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        desktop.processes.append(launcher)
        # The launcher names its bus on the root window once it is up.
        wait_for(lambda: "AT_SPI_BUS(STRING)" in desktop.run("xprop", "-root", "AT_SPI_BUS", check=False).stdout,
                 30, what="the accessibility bus")
        # Orca will not start beside another of the same user, on any display:
        # it asks pgrep. Tests side by side each have a desktop and an Orca of
        # their own, so this Orca's pgrep knows of none.
        tools = desktop.home / "orca-bin"
        tools.mkdir()
        (tools / "pgrep").write_text("#!/bin/sh\nexit 1\n", encoding="utf-8")
        (tools / "pgrep").chmod(0o755)
        env = dict(env, PATH=f"{tools}:{env.get('PATH', '/usr/bin:/bin')}")
        master, slave = os.openpty()
        tty.setraw(slave)
        self._terminal = slave
        with open(self.log_path.with_suffix(".out"), "w") as out:
            self.orca = subprocess.Popen(["orca", "--debug-file", os.ttyname(slave)], env=env,
                                         stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        desktop.processes.append(self.orca)
        self._reader = threading.Thread(target=self._read, args=(master,), daemon=True)
        self._reader.start()
        self.wait_said(lambda said: "Screen reader on." in said, 60, "Orca to start")

    def _read(self, master):
        pending = b""
        with open(self.log_path, "wb") as log:
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                log.write(chunk)
                log.flush()
                pending += chunk
                *complete, pending = pending.split(b"\n")
                now = time.monotonic()
                with self.lock:
                    self.lines.extend(line.decode("utf-8", "replace") for line in complete)
                    self.arrived.extend(now for _ in complete)
                    self.lock.notify_all()

    def mark(self, sent=False):
        """Where the log stands; with sent, the moment is kept too, for time_of."""
        with self.lock:
            at = len(self.lines)
            if sent:
                self.marks[at] = time.monotonic()
            return at

    def time_of(self, mark):
        return self.marks[mark]

    def spoken_at(self, text, since=0):
        """When Orca wrote the first utterance since the mark that holds the text."""
        with self.lock:
            speaking = False
            for i in range(since, len(self.lines)):
                line = self.lines[i]
                if not line.startswith(CONTINUED):
                    speaking = "SPEECH OUTPUT" in line
                if speaking and text in line:
                    return self.arrived[i]
        return float("nan")

    def utterances(self, since=0):
        """What Orca has said since the mark, key echoes left out."""
        with self.lock:
            lines = self.lines[since:]
        entries = []
        for line in lines:
            if line.startswith(CONTINUED) and entries:
                entries[-1] += "\n" + line[len(CONTINUED):]
            else:
                entries.append(line)
        said = []
        for entry in entries:
            match = SPOKEN.search(entry)
            # Key echo ends in a space ('tab '): it tells what was pressed, not what the game shows.
            if match and not match.group(1).endswith(" "):
                said.append(match.group(1))
        return said

    def wait_said(self, done, timeout=30, what="Orca to speak", since=0):
        """Until done(utterances since the mark) holds; returns them."""
        deadline = time.monotonic() + timeout
        ended = lambda: done(self.utterances(since)) or self.orca.poll() is not None
        with self.lock:  # re-entrant: utterances() takes it again
            # Woken by each line Orca writes, and now and then to see it is still there.
            while not (ok := ended()) and time.monotonic() < deadline:
                self.lock.wait(min(0.5, max(0.0, deadline - time.monotonic())))
        said = self.utterances(since)
        if self.orca.poll() is not None:
            raise RuntimeError(f"Orca stopped with {self.orca.returncode}; it said {said}")
        if not ok:
            raise TimeoutError(f"timed out waiting for {what}; Orca said {said}")
        return said

    def close(self):
        os.close(self._terminal)
