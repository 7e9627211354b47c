#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the small sound files the sound-cue tests open: one good file in an
unusual format and a set of broken ones. Deterministic; run it to rebuild them."""

import ctypes
import math
import struct
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent


def wav(frames, rate=44100, channels=1, bits=16, fmt=1, data_size=None, riff_size=None, fmt_size=None):
    data = bytes(frames)
    block = channels * bits // 8
    chunk = struct.pack("<HHIIHH", fmt, channels, rate, (rate * block) % 2**32, block % 2**16, bits)
    size = len(data) if data_size is None else data_size
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(chunk) if fmt_size is None else fmt_size) + chunk
            + b"data" + struct.pack("<I", size) + data)
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def tone(seconds, rate, channels):
    out = bytearray()
    for i in range(int(seconds * rate)):
        v = int(12000 * math.sin(2 * math.pi * 660 * i / rate) * min(1, i / 200, (seconds * rate - i) / 200))
        out += struct.pack("<h", v) * channels
    return out


def flac(frames, rate=44100):
    """FLAC, as the decoder's own library writes it: this script has no encoder of its own."""
    class Info(ctypes.Structure):
        _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                    ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]
    sf = ctypes.CDLL("libsndfile.so.1")
    sf.sf_open.restype = ctypes.c_void_p
    sf.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(Info)]
    sf.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int64]
    sf.sf_close.argtypes = [ctypes.c_void_p]
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "sound.flac"
        info = Info(0, rate, 1, 0x170000 | 0x0002, 0, 0)  # FLAC, 16-bit
        file = sf.sf_open(str(path).encode(), 0x20, ctypes.byref(info))  # for writing
        sf.sf_writef_short(file, bytes(frames), len(frames) // 2)
        sf.sf_close(file)
        return path.read_bytes()


def damaged_midway(content):
    """The first half as it was, the rest garbage: the decoder loses its way there."""
    half = len(content) // 2
    return content[:half] + bytes((i * 37 + 11) % 256 for i in range(len(content) - half))


FILES = {
    "stereo-48k.wav": wav(tone(0.2, 48000, 2), rate=48000, channels=2),
    "eight-channels.wav": wav(tone(0.01, 44100, 8), channels=8),
    "empty.wav": b"",
    "not-a-sound.wav": b"This is a text file that merely ends in .wav\n" * 4,
    "truncated-header.wav": wav(tone(0.1, 44100, 1))[:30],
    "riff-then-garbage.wav": b"RIFF\x24\x10\x00\x00WAVE" + bytes((i * 37 + 11) % 256 for i in range(4096)),
    "no-frames.wav": wav(b""),
    "data-past-the-end.wav": wav(tone(0.05, 44100, 1), data_size=44100 * 2, riff_size=44100 * 2 + 36),
    "zero-channels.wav": wav(b"\0" * 64, channels=0),
    "huge-sample-rate.wav": wav(tone(0.01, 44100, 1), rate=4_000_000_000),
    "many-channels.wav": wav(b"\0" * 256, channels=65535),
    "seven-bit-samples.wav": wav(b"\1" * 256, bits=7),
    "float-samples.wav": wav(b"".join(struct.pack("<f", 0.25 * math.sin(i / 5)) for i in range(4410)), fmt=3, bits=32),
    "mp3-in-wav.wav": wav(bytes((i * 13) % 256 for i in range(2048)), fmt=0x55, bits=0),
    "adpcm-without-its-fields.wav": wav(bytes((i * 7) % 256 for i in range(2048)), fmt=0x11, bits=4),
    "fmt-chunk-past-the-end.wav": wav(tone(0.01, 44100, 1), fmt_size=100000)[:60],
    "data-size-all-ones.wav": wav(tone(0.05, 44100, 1), data_size=0xFFFFFFFF, riff_size=0xFFFFFFFF),
    "riff-only.wav": b"RIFF",
    "damaged-midway.flac": damaged_midway(flac(tone(0.2, 44100, 1))),
}

if __name__ == "__main__":
    for name, content in FILES.items():
        (HERE / name).write_bytes(content)
