# SPDX-License-Identifier: MIT
"""Reading recorded sound and telling which cue it is, for the system tests."""

import array
import math
import wave

WINDOW_MS = 5
SILENCE = 10 ** (-45 / 20)  # -45 dBFS


def read_mono(path):
    """Samples in -1..1 and the rate; channels are averaged."""
    with wave.open(str(path), "rb") as f:
        assert f.getsampwidth() == 2, "16-bit recordings only"
        rate, channels = f.getframerate(), f.getnchannels()
        data = array.array("h", f.readframes(f.getnframes()))
    if channels > 1:
        data = [sum(data[i:i + channels]) / channels for i in range(0, len(data), channels)]
    return [s / 32768 for s in data], rate


def envelope(samples, rate):
    """Peak level per 5 ms window."""
    step = max(1, rate * WINDOW_MS // 1000)
    return [max(map(abs, samples[i:i + step]), default=0.0) for i in range(0, len(samples), step)]


def sounding_span(env):
    """(first, last) loud window, or None for silence."""
    loud = [i for i, v in enumerate(env) if v > SILENCE]
    return (loud[0], loud[-1]) if loud else None


def similarity(recorded, reference):
    """Best normalised correlation of two envelopes over small shifts."""
    def norm(v):
        mean = sum(v) / len(v)
        d = [x - mean for x in v]
        size = math.sqrt(sum(x * x for x in d)) or 1.0
        return [x / size for x in d]
    a, b = norm(recorded), norm(reference)
    best = -1.0
    for shift in range(-10, 11):
        total = sum(a[i] * b[i + shift] for i in range(len(a)) if 0 <= i + shift < len(b))
        best = max(best, total)
    return best


def reference_envelope(path):
    samples, rate = read_mono(path)
    env = envelope(samples, rate)
    first, last = sounding_span(env)
    return env[first:last + 1]


GAP_MS = 250


def bursts(path, gap_ms=GAP_MS):
    """The separate sounds of a recording: runs of loud windows split by silence
    of at least gap_ms, as (start in seconds, envelope)."""
    samples, rate = read_mono(path)
    env = envelope(samples, rate)
    gap = gap_ms // WINDOW_MS
    found, start, quiet = [], None, 0
    for i, v in enumerate(env + [0.0] * (gap + 1)):
        if v > SILENCE:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet > gap:
                end = i - quiet
                found.append((start * WINDOW_MS / 1000, env[start:end + 1]))
                start, quiet = None, 0
    return found


def sounded(env):
    """How long an envelope is loud, in seconds, leaving out its silences."""
    return sum(v > SILENCE for v in env) * WINDOW_MS / 1000


class Heard:
    """One burst compared with the four cue files: how long it spans, and how
    long it sounds. A stream the machine starves of the processor for a moment
    is played with a silence in it, and then goes on where it was: the span
    grows, what sounded does not."""

    def __init__(self, start, env, references):
        self.start = start
        self.seconds = len(env) * WINDOW_MS / 1000
        self.sounded = sounded(env)
        self.scores, self.sounded_lengths = {}, {}
        for name, ref in references.items():
            self.sounded_lengths[name] = sounded(ref)
            # Over the longer of the two, the shorter going on in silence: a
            # short burst is not a long cue whose start it happens to resemble.
            n = max(len(ref), len(env))
            self.scores[name] = similarity(env + [0.0] * (n - len(env)), ref + [0.0] * (n - len(ref)))
        self.cue = max(self.scores, key=self.scores.get)

    def __repr__(self):
        return f"<{self.cue} at {self.start:.2f}s for {self.seconds:.2f}s, sounding {self.sounded:.2f}s>"


def heard_cues(recording, reference_files):
    references = {name: reference_envelope(path) for name, path in reference_files.items()}
    return [Heard(start, env, references) for start, env in bursts(recording)]


def not_whole(heard):
    """What is wrong with what each burst sounded: less than its cue, cut
    short; more, restarted while it sounded."""
    problems = []
    for h in heard:
        whole = h.sounded_lengths[h.cue]
        if h.sounded < 0.9 * whole:
            problems.append(f"{h} is cut short")
        if h.sounded > 1.2 * whole + 0.05:
            problems.append(f"{h} was restarted while sounding")
    return problems


class Listener:
    """What a recording still being made holds so far, read as it grows: the
    tests wait on what is heard, not on the clock."""

    def __init__(self, path):
        self.path = path
        self.env = []
        self._read = 0  # bytes of samples already in env
        self._frame = self._window = self._start = None

    def poll(self):
        try:
            data = open(self.path, "rb").read()
        except FileNotFoundError:
            return self
        if self._start is None:
            fmt, at = data.find(b"fmt "), data.find(b"data")
            if fmt < 0 or at < 0 or len(data) < at + 8:
                return self
            channels = int.from_bytes(data[fmt + 10:fmt + 12], "little")
            rate = int.from_bytes(data[fmt + 12:fmt + 16], "little")
            self._frame = 2 * channels
            self._window = rate * WINDOW_MS // 1000 * self._frame
            self._start = at + 8
        whole = (len(data) - self._start - self._read) // self._window * self._window
        chunk = array.array("h", data[self._start + self._read:self._start + self._read + whole])
        step = self._window // 2
        for i in range(0, len(chunk), step):
            self.env.append(max(map(abs, chunk[i:i + step]), default=0) / 32768)
        self._read += whole
        return self

    def mark(self):
        """Where the recording stands now."""
        return len(self.poll().env)

    def sounded_since(self, mark):
        return any(v > SILENCE for v in self.env[mark:])

    def quiet_ms(self):
        """How long the recording has been silent at its end."""
        quiet = 0
        for v in reversed(self.env):
            if v > SILENCE:
                break
            quiet += 1
        return quiet * WINDOW_MS

    def recorded_ms(self):
        return len(self.env) * WINDOW_MS


# The silence to wait for after a cue, so that the recogniser hears the next apart.
QUIET_AFTER_MS = GAP_MS + 100
