# SPDX-License-Identifier: MIT
"""The cues' files, and their compressed copies the page prefers."""

import json
import subprocess
from pathlib import Path

from .errors import SiteError

# The cues' compressed formats, in the page's order of preference: the type
# the page asks canPlayType about, the files' extension, and how they are made.
# Opus is the fewest bytes for a phone's link; FLAC, lossless, for browsers
# that decode it but not Opus; the WAV files are the last resort.
SOUND_FORMATS = (
    ("audio/ogg; codecs=opus", "opus", lambda tools, wav, out: [tools["opusenc"], "--quiet", "--serial", "1",
                                                                "--bitrate", "48", wav, out]),
    ("audio/flac", "flac", lambda tools, wav, out: [tools["flac"], "--silent", "--best", "--no-padding",
                                                    "--no-preserve-modtime", "--force", "--output-name", out, wav]),
)


def cue_files(source):
    """The cues' files under sounds/, in the order of their one list."""
    cues = json.loads((source / "duel/cues.json").read_text(encoding="utf-8"))["cues"]
    return [c["file"].split("\\", 1)[1] for c in cues]


def encode_sounds(tools, source, sounds, out):
    for _, extension, command in SOUND_FORMATS:
        for wav in sounds:
            made = out / f"{Path(wav).stem}.{extension}"
            argv = command(tools, str(source / "sounds" / wav), str(made))
            result = subprocess.run(argv, capture_output=True, text=True)
            if result.returncode != 0 or not made.is_file():
                raise SiteError(f"{wav}: {Path(argv[0]).name} failed: {result.stderr.strip()}")


def by_format(sounds):
    """Each format's files, the WAV files' too, as the page and its worker name them."""
    found = {extension: [f"sounds/{Path(wav).stem}.{extension}" for wav in sounds]
             for _, extension, _ in SOUND_FORMATS}
    found["wav"] = [f"sounds/{wav}" for wav in sounds]
    return found
