#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command with a private PulseAudio daemon, whose only sink is a null
sink, as its audio server: with_pulse.py COMMAND [ARGS...]"""

import subprocess
import sys

from desktop import Desktop

if __name__ == "__main__":
    server = Desktop(display=False)
    try:
        env = {**server.env, "QT_QPA_PLATFORM": "offscreen"}
        sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
    finally:
        server.close()
