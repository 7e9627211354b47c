# SPDX-License-Identifier: MIT
"""A private desktop for the system tests: an X server with a window manager, a
session bus, and a PulseAudio daemon whose only sink is a null sink, so nothing
the tests do reaches the machine's own screen or speakers."""

import contextlib
import ctypes
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

SINK = "zovryn_test_sink"


def wait_for(predicate, timeout=10.0, step=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise TimeoutError(f"timed out waiting for {what}")


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _PropertyNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("message", _ClientMessage), ("property", _PropertyNotify),
                ("pad", ctypes.c_long * 24)]


def _xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                               ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    return x


class PropertyWatch:
    def __init__(self, desktop, window, name):
        import threading
        self.values = []
        self.process = subprocess.Popen(["xprop", "-spy", "-id", str(window), name], env=desktop.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        # Its first line is the value now: from then on, every change is seen.
        wait_for(lambda: self.values, what=f"the property {name}")

    def _read(self):
        for line in self.process.stdout:
            self.values.append(line.strip())

    def seen(self, text):
        return any(text in v for v in self.values)

    def last(self):
        return self.values[-1] if self.values else ""

    def stop(self):
        self.process.kill()
        self.process.wait()


class Desktop:
    def __init__(self, width=1600, height=1200, audio=True, display=True):
        self.home = Path(tempfile.mkdtemp(prefix="zovryn-desktop-"))
        self.env = dict(os.environ)
        for var in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PULSE_SERVER", "QT_SCALE_FACTOR",
                    "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(var, None)
        runtime = self.home / "runtime"
        runtime.mkdir(mode=0o700)
        self.env.update(HOME=str(self.home), XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(self.home / "config"))
        self.processes = []
        self.audio = audio
        try:
            self._start_bus()
            if display:
                self._start_x(width, height)
            if audio:
                self._start_pulse()
            else:
                self.env["PULSE_SERVER"] = "unix:" + str(self.home / "no-such-server")
        except BaseException:
            self.close()  # nothing half-started is left running
            raise

    def _start_bus(self):
        # Every desktop session has one. Without it the toolkit's bus client forks
        # the game to launch a bus of its own, which differs from run to run.
        address = f"unix:path={self.home / 'bus'}"
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address={address}"],
                               env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        wait_for(lambda: (self.home / "bus").exists(), what="the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_x(self, width, height):
        read, write = os.pipe()
        # -noreset: by default the server resets when its last client leaves, and
        # a client that connects during the reset is dropped before it is
        # answered. Here the window manager connects while the first probe of
        # the root window may be leaving, and then found no display.
        with open(self.home / "xvfb.log", "w") as log:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                     "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=log,
                                    stderr=subprocess.STDOUT)
        os.close(write)
        self.processes.append(xvfb)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        if not display:
            xvfb.wait(10)
            raise RuntimeError(f"Xvfb did not start ({xvfb.returncode}): {self.xvfb_log()}")
        self.env["DISPLAY"] = ":" + display
        # The window manager's own configuration, with no resistance at the
        # screen's and the windows' edges: a window dragged there goes where
        # the pointer takes it, as the players expect.
        config = self.home / "config/openbox"
        config.mkdir(parents=True)
        rc = Path("/etc/xdg/openbox/rc.xml").read_text(encoding="utf-8")
        rc = re.sub(r"<(strength|screen_edge_strength)>\d+</", r"<\1>0</", rc)
        (config / "rc.xml").write_text(rc, encoding="utf-8")
        with open(self.home / "openbox.log", "w") as log:
            # Openbox tells why it stops on its standard output.
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(wm)
        wait_for(lambda: wm.poll() is not None
                 or "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run("xprop", "-root").stdout,
                 timeout=30, what="the window manager")
        if wm.poll() is not None:
            raise RuntimeError(f"openbox stopped with {wm.returncode}: "
                               f"{(self.home / 'openbox.log').read_text(errors='replace').strip()}; "
                               f"Xvfb says: {self.xvfb_log()}")

    def xvfb_log(self):
        log = self.home / "xvfb.log"
        return log.read_text(errors="replace").strip() if log.exists() else ""

    def _start_pulse(self):
        with open(self.home / "pulseaudio.log", "a") as log:
            pulse = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                      "--log-target=stderr",
                                      f"--load=module-null-sink sink_name={SINK}",
                                      "--load=module-native-protocol-unix"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=log)
        self.processes.append(pulse)
        self.pulse = pulse
        wait_for(lambda: self.run("pactl", "info", check=False).returncode == 0, what="PulseAudio")
        self.run("pactl", "set-default-sink", SINK)
        # Unread, a null sink runs at two seconds' latency and a low-latency stream
        # stalls on it, as on no real device; a reader on its monitor makes it keep
        # time the way hardware does.
        self.reader = self.record("/dev/null")
        self.processes.append(self.reader)
        wait_for(lambda: self.run("pactl", "list", "short", "source-outputs").stdout.strip(),
                 what="the reader on the null sink")
        # What the sink rendered ahead while unread must play out before it keeps time.
        wait_for(lambda: self.sink_latency_ms() < 40, timeout=10, what="the null sink to catch up")

    def pulse_log(self):
        log = self.home / "pulseaudio.log"
        return log.read_text(errors="replace").strip() if log.exists() else ""

    def stop_sound_server(self):
        """The desktop's sound service goes away, as when it restarts."""
        for process in (self.reader, self.pulse):
            process.terminate()
            process.wait(10)
            self.processes.remove(process)

    def start_sound_server(self):
        self._start_pulse()

    def sound_clients(self):
        """The application names of the sound server's clients."""
        out = self.run("pactl", "list", "clients", check=False).stdout
        return [line.split("=", 1)[1].strip().strip('"') for line in out.splitlines()
                if line.strip().startswith("application.name =")]

    def start_weston(self, xwayland=False, nested=False, width=1280, height=800):
        """A Wayland session on this desktop: Debian's weston in this desktop's
        runtime folder, on its headless back end with its own X server
        (XWayland) if asked, or nested: a window on this desktop's X server,
        which passes it this desktop's input. The environment then names them
        as a Wayland session's does; headless, it names no other X server.
        Nested, it keeps this desktop's for the tools, and returns weston's window."""
        socket, log = "zovryn-wayland", self.home / "weston.log"
        backend = ["--backend=x11-backend.so", "--use-pixman"] if nested else ["--backend=headless-backend.so"]
        process = subprocess.Popen(
            ["weston", *backend, f"--socket={socket}", f"--width={width}", f"--height={height}",
             f"--log={log}"] + (["--xwayland"] if xwayland else []),
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        said = lambda: log.read_text(errors="replace") if log.exists() else ""
        runtime = Path(self.env["XDG_RUNTIME_DIR"])
        wait_for(lambda: (runtime / socket).exists() or process.poll() is not None, 30, what="weston's socket")
        if process.poll() is not None:
            raise RuntimeError(f"weston ended at once: {said()}")
        self.env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        if nested:
            listed = lambda: [int(line.split()[0], 16) for line in
                              self.run("wmctrl", "-l", check=False).stdout.splitlines() if "Weston" in line]
            return wait_for(listed, 30, what="weston's window")[0]
        self.env.pop("DISPLAY", None)
        if xwayland:
            listening = wait_for(lambda: re.search(r"xserver listening on display (:\d+)", said()), 30,
                                 what="weston's X server")
            self.env["DISPLAY"] = listening.group(1)

    def sink_latency_ms(self):
        for line in self.run("pactl", "list", "sinks").stdout.splitlines():
            if line.strip().startswith("Latency:"):
                return int(line.split()[1]) / 1000
        return float("inf")

    def run(self, *args, check=True, **kwargs):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, check=check, **kwargs)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    # Windows

    def windows(self, name):
        result = self.run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, name, timeout=10.0):
        return wait_for(lambda: (self.windows(name) or [None])[0], timeout, what=f"window {name!r}")

    def geometry(self, window):
        """(x, y, width, height) of the window's own area, on the screen."""
        info = self.run("xwininfo", "-id", str(window)).stdout
        field = lambda label: int(info.split(label)[1].split()[0])
        return (field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                field("Width:"), field("Height:"))

    def frame_extents(self, window):
        """(left, right, top, bottom) of the window manager's frame."""
        out = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=")[1].split(","))

    def screen_size(self):
        info = self.run("xwininfo", "-root").stdout
        return (int(info.split("Width:")[1].split()[0]), int(info.split("Height:")[1].split()[0]))

    def watch(self, window, name):
        """Every value a property of the window takes from now on, as xprop reports it."""
        return PropertyWatch(self, window, name)

    def wait_painted(self, window, timeout=10):
        """Until the window shows more than a blank face: its text and frames drawn."""
        picture = self.home / "painted.png"

        def colours():
            if self.run("import", "-window", str(window), str(picture), check=False).returncode:
                return 0
            out = self.run("identify", "-format", "%k", str(picture), check=False).stdout.strip()
            return int(out) if out.isdigit() else 0

        wait_for(lambda: colours() > 8, timeout, what="the window to be painted")

    def key(self, *keys, delay_ms=30):
        self.run("xdotool", "key", "--delay", str(delay_ms), *keys)

    def screenshot(self, path, window="root"):
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        args = ["import", "-window", str(window), str(path)]
        self.run(*args)

    def pointer_grabbed(self):
        """Whether a client holds the X server's pointer, as a window manager
        does through a move: our own grab is refused then. (Taken and let go at
        once otherwise.)"""
        with self._display() as (x, display):
            # GrabModeAsync for both, no confinement or cursor, CurrentTime.
            status = x.XGrabPointer(display, x.XDefaultRootWindow(display), False, 0, 1, 1, 0, 0, 0)
            if status == 0:
                x.XUngrabPointer(display, 0)
            x.XSync(display, False)
            return status == 1  # AlreadyGrabbed

    def window_manager_fence(self, timeout=60.0):
        """Until the window manager has handled all that was sent to it before:
        it answers, in its turn, a _NET_REQUEST_FRAME_EXTENTS for an unmapped
        window of ours by setting that window's _NET_FRAME_EXTENTS."""
        with self._display() as (x, display):
            root = x.XDefaultRootWindow(display)
            window = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
            try:
                self._frame_extents_round_trip(x, display, root, window, timeout)
            finally:
                x.XDestroyWindow(display, window)

    @staticmethod
    def _frame_extents_round_trip(x, display, root, window, timeout):
        x.XSelectInput(display, window, 1 << 22)  # PropertyChangeMask
        extents = x.XInternAtom(display, b"_NET_FRAME_EXTENTS", False)
        event = _Event()
        event.message.type, event.message.window, event.message.format = 33, window, 32  # ClientMessage
        event.message.message_type = x.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", False)
        # SubstructureRedirectMask | SubstructureNotifyMask, as a window manager listens on the root
        x.XSendEvent(display, root, False, (1 << 20) | (1 << 19), ctypes.byref(event))
        x.XFlush(display)
        deadline = time.monotonic() + timeout
        while True:
            while x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
                answer = event.property
                if event.type == 28 and answer.window == window and answer.atom == extents:  # PropertyNotify
                    return
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("the window manager did not answer its round trip")
            select.select([x.XConnectionNumber(display)], [], [], left)

    @contextlib.contextmanager
    def _display(self):
        """libX11 and a connection of our own to this desktop's display."""
        x = _xlib()
        display = x.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise RuntimeError(f"cannot open display {self.env['DISPLAY']}")
        try:
            yield x, display
        finally:
            x.XCloseDisplay(display)

    def active_window(self):
        out = self.run("xdotool", "getactivewindow", check=False).stdout.strip()
        return int(out) if out.isdigit() else None

    # Sound

    def listen(self, path, timeout=15):
        """A recording of the sink that is running when this returns: its stream
        is on the server and samples reach the file. Returns the recorder and a
        Listener on the file."""
        import audio
        recorder = self.record(path)
        listener = audio.Listener(path)
        try:
            wait_for(lambda: listener.mark() > 4 or recorder.poll() is not None, timeout,
                     what="the recording to flow")
        except TimeoutError:
            server = "up" if self.run("pactl", "info", check=False).returncode == 0 else "not answering"
            raise TimeoutError(f"no samples from the recorder in {timeout} s; the sound server is {server}; "
                               f"the recorder says: {self.recorder_log()}") from None
        if recorder.poll() is not None:
            raise RuntimeError(f"the recorder stopped with {recorder.returncode}: {self.recorder_log()}")
        return recorder, listener

    def recorder_log(self):
        log = self.home / "recorder.log"
        return log.read_text(errors="replace").strip() if log.exists() else ""

    def wait_played(self, listener, mark, timeout=15, started_only=False):
        """Until a sound has been heard since the mark and, unless only its start
        is wanted, the silence after it separates it from the next."""
        import audio
        wait_for(lambda: listener.poll().sounded_since(mark), timeout, step=0.01, what="a sound")
        if not started_only:
            wait_for(lambda: listener.poll().quiet_ms() >= audio.QUIET_AFTER_MS, timeout, step=0.02,
                     what="the sound to end")

    def record(self, path):
        with open(self.home / "recorder.log", "a") as log:
            return subprocess.Popen(["parecord", "--latency-msec=20", f"--device={SINK}.monitor",
                                     "--file-format=wav", str(path)], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=log)
