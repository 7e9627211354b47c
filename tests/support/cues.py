# SPDX-License-Identifier: MIT
"""The sound cues from their one list, duel/cues.json. The tests take which
cues there are and their files from it, never the rules they check."""

import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CUES = json.loads((ROOT / "duel/cues.json").read_text(encoding="utf-8"))["cues"]
# Each cue's file name under sounds/, by cue name, in the list's order.
CUE_FILES = {c["name"]: c["file"].split("\\", 1)[1] for c in CUES}
