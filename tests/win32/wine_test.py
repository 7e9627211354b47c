#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program under Wine on a private desktop (Xvfb, openbox and a
PulseAudio null sink), driven through its real controls by drive_zovryn.exe.

    wine_test.py SCENARIO BUILD SOURCE

BUILD is the Windows build folder (the game, the driver, the packages), SOURCE
the source tree. WINEPREFIX names the prefix the test command made; each
desktop runs Wine in a copy of its own.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
from pathlib import Path

import audio
from cues import CUE_FILES
from desktop import Desktop, wait_for
from wine_prefix import private_prefix

BUILD = SOURCE = None
CANNOT_OPEN = "Не вдалося відкрити звук «sounds\\"
NO_FOLDER = "Гра не знайшла теки sounds"
DRIVER_LIMIT = 240  # seconds; the longest scenario takes well under a minute


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class WineDesktop(Desktop):
    """A desktop whose Wine reaches its sound server, in a prefix of its own
    whose server is ended afterwards."""

    def __init__(self, **kwargs):
        super().__init__(**kwargs)
        try:
            prefix = private_prefix(os.environ["WINEPREFIX"], self.home / "wine-prefix")
        except BaseException:
            super().close()
            raise
        self.env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        if self.audio:
            self.env["PULSE_SERVER"] = "unix:" + str(Path(self.env["XDG_RUNTIME_DIR"]) / "pulse/native")

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=30)
        super().close()

    def drive(self, scenario, game, folder, *extra):
        """The driver's scenario, its output, and its code; when it asks, the
        window manager's round trip, for it cannot see the X server from Wine.
        Done once every process that took the driver's output has let it go:
        the game and Wine's own, as a run that follows needs."""
        args = ["wine", str(BUILD / "tests/win32/drive_zovryn.exe"), scenario, windows_path(game),
                windows_path(folder), *[windows_path(e) for e in extra]]
        driver = subprocess.Popen(args, env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        timer = threading.Timer(DRIVER_LIMIT, driver.kill)
        timer.start()
        errors = threading.Thread(target=driver.stderr.read, daemon=True)
        errors.start()
        out = []
        try:
            for line in driver.stdout:
                if line.startswith("zovryn-driver: settle"):
                    self.window_manager_fence()
                    driver.stdin.write("settled\n")
                    driver.stdin.flush()
                else:
                    out.append(line)
            code = driver.wait()
            errors.join(DRIVER_LIMIT)
            if errors.is_alive():
                raise TimeoutError("Wine's processes kept the driver's output open")
            return code, "".join(out)
        finally:
            timer.cancel()
            if driver.poll() is None:
                driver.kill()
                driver.wait()


class WindowsProgramTest(unittest.TestCase):
    audio = False

    def setUp(self):
        self.desktop = WineDesktop(audio=self.audio)
        self.addCleanup(self.desktop.close)
        self.game = BUILD / "win32/zovryn.exe"

    def drive(self, scenario, *extra, folder=None):
        code, out = self.desktop.drive(scenario, self.game, folder or SOURCE, *extra)
        print(out, end="")
        return code, out

    def assertDriven(self, scenario, *extra, folder=None):
        code, out = self.drive(scenario, *extra, folder=folder)
        self.assertEqual(code, 0, out)
        return out


class Controls(WindowsProgramTest):
    def test_two_whole_duels_match_the_transcript_field_by_field(self):
        self.assertDriven("duels", SOURCE / "tests/duel/whole_duel.tsv")

    def test_keys_shortcuts_and_the_about_box(self):
        self.assertDriven("keys")


class ScreenReader(WindowsProgramTest):
    """No screen reader runs here: the events Windows' screen readers listen
    for are hooked instead, each on its control with the text it then shows."""

    def test_each_focus_result_line_and_pane_raises_its_event(self):
        self.assertDriven("events")


class Sounds(WindowsProgramTest):
    audio = True

    def test_each_cue_is_heard_whole_and_a_sounding_one_goes_on(self):
        results = BUILD / "test-results"
        results.mkdir(exist_ok=True)
        recording = results / "wine-cues.wav"
        recorder, listener = self.desktop.listen(recording)
        self.addCleanup(recorder.kill)
        # The driver says what it is about to ask for and what it asked for;
        # each is answered once the recording shows it. Wine feeds the sound
        # server a tenth of a second ahead: starved of the processor by the
        # test command's other stages, it would leave gaps in a cue. Its
        # processes (the Wine server, the driver and the game it starts) come
        # before theirs, as a desktop's sound does; not as root, at the same.
        driver = subprocess.Popen(
            ["nice", "-n", "-10", "wine", str(BUILD / "tests/win32/drive_zovryn.exe"), "sounds",
             windows_path(self.game),
             windows_path(SOURCE), windows_path(SOURCE / "tests/duel/whole_duel.tsv")],
            env=self.desktop.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(driver.kill)
        out, mark = [], None
        for line in driver.stdout:
            out.append(line)
            if line.startswith("before: "):
                mark = listener.mark()
            elif line.startswith("sounding: "):
                self.desktop.wait_played(listener, mark, started_only=True)
            elif line.startswith("cue: "):
                self.desktop.wait_played(listener, mark)
            else:
                continue
            driver.stdin.write("go\n")
            driver.stdin.flush()
        self.assertEqual(driver.wait(DRIVER_LIMIT), 0, "".join(out))
        recorder.terminate()
        recorder.wait()
        heard = audio.heard_cues(recording, {cue: SOURCE / "sounds" / f for cue, f in CUE_FILES.items()})
        # The forgotten choice asks twice and is heard once; the win pressed
        # again while it sounds goes on, and is heard again once it has played out.
        expected = ["Media1", "media4", "Media2", "Media2", "Media1", "Media3", "Media3"]
        self.assertEqual([h.cue for h in heard], expected, f"heard {heard}\n{''.join(out)}")
        self.assertEqual(audio.not_whole(heard), [])


class StartUp(WindowsProgramTest):
    def managed_windows(self):
        """The titles of the windows the window manager frames."""
        listed = self.desktop.run("wmctrl", "-l").stdout.splitlines()
        return [line.split(None, 3)[3] if len(line.split(None, 3)) == 4 else "" for line in listed]

    def test_its_sounds_found_beside_it_or_where_it_is_started_and_the_window_fits_the_work_area(self):
        # The sounds in one of the two folders looked in, never in both.
        for sounds_in in ("beside the program", "the folder it is started from"):
            with self.subTest(sounds_in=sounds_in):
                beside, started = (Path(tempfile.mkdtemp(prefix=f"zovryn-{n}-")) for n in ("program", "started"))
                for folder in (beside, started):
                    self.addCleanup(shutil.rmtree, folder, True)
                shutil.copy2(BUILD / "win32/zovryn.exe", beside / "zovryn.exe")
                shutil.copytree(SOURCE / "sounds", (beside if sounds_in.startswith("beside") else started) / "sounds")
                self.game = beside / "zovryn.exe"
                self.assertDriven("starts", folder=started)

    def test_screenshots_of_both_windows(self):
        results = BUILD / "test-results"
        results.mkdir(exist_ok=True)
        env = self.desktop.env
        game = subprocess.Popen(["wine", str(self.game)], cwd=SOURCE, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(game.kill)
        main = self.desktop.wait_window("^Зоврин$", timeout=30)
        # The application window holds the taskbar button and is never mapped:
        # no title bar of it shows, and the window manager manages the battle window alone.
        self.assertEqual(self.managed_windows(), ["Зоврин"])
        self.assertEqual(self.desktop.windows("^zovryn$"), [])
        self.desktop.wait_painted(main)
        self.desktop.screenshot(results / "wine-battle-window.png", main)
        self.assertProgramIcon(main)
        # An X window manager gives an owned window the focus only when the user
        # asks for it: a click, as a user would.
        self.desktop.run("xdotool", "mousemove", "--window", str(main), "60", "60", "click", "1")
        self.desktop.key("F1")
        about = self.desktop.wait_window("^About$")
        self.assertEqual(sorted(self.managed_windows()), ["About", "Зоврин"])
        self.desktop.wait_painted(about)
        self.desktop.screenshot(results / "wine-about-box.png", about)
        self.assertProgramIcon(about)
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait(30), 0)

    def assertProgramIcon(self, window):
        """The window manager shows the program's own icon on the window's
        title bar: each image Wine hands it is one of the icon file's, pixel for
        pixel where they are opaque (Wine's own icon, were the window's unset)."""
        said = self.desktop.run("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                                "_NET_WM_ICON").stdout
        self.assertIn("=", said, "the window has no icon")
        values = [int(v) for v in said.split("=", 1)[1].replace(",", " ").split()]
        handed = {}
        while len(values) > 2:
            width, height = values[:2]
            handed[(width, height)] = values[2:2 + width * height]
            values = values[2 + width * height:]
        icon = SOURCE / "icons/zovryn.ico"
        sizes = self.desktop.run("identify", "-format", "%w %h\n", str(icon)).stdout.split("\n")
        ours = {}
        for i, size in enumerate(s for s in sizes if s):
            rgba = subprocess.run(["convert", f"{icon}[{i}]", "-depth", "8", "rgba:-"], capture_output=True,
                                  check=True).stdout
            argb = [rgba[k + 3] << 24 | rgba[k] << 16 | rgba[k + 1] << 8 | rgba[k + 2] for k in range(0, len(rgba), 4)]
            ours.setdefault(tuple(map(int, size.split())), []).append(argb)
        opaque = lambda pixels: [p if p >> 24 == 255 else p >> 24 for p in pixels]
        self.assertTrue(handed, "the window has no icon")
        for size, pixels in handed.items():
            self.assertTrue(opaque(pixels) in [opaque(o) for o in ours.get(size, [])],
                            f"the {size[0]}×{size[1]} icon Wine hands the window manager is not the program's")

    # Each start-up fault: the program file, what is done to its folder, and
    # what the message must say besides the folders it looked in.
    START_UP_FAULTS = [(f"{f} missing", "zovryn.exe", f, CANNOT_OPEN + f + "».") for f in CUE_FILES.values()] + [
        ("error.WAV broken", "zovryn.exe", "error.WAV", CANNOT_OPEN + "error.WAV»."),
        ("no sounds folder", "zovryn.exe", None, NO_FOLDER),
        ("a file named sounds", "zovryn.exe", None, NO_FOLDER),
        ("the About box fails", "startup_fault.exe", None, "Гру не вдалося запустити: "),
    ]

    def test_a_start_up_fault_is_told_in_ukrainian_and_stops_before_any_window(self):
        for name, program, file, says in self.START_UP_FAULTS:
            with self.subTest(name):
                folder = Path(tempfile.mkdtemp(prefix="zovryn-fault-"))
                self.addCleanup(shutil.rmtree, folder, True)
                # The program beside its sounds, so that only this folder is looked in.
                built = self.game if program == "zovryn.exe" else BUILD / "tests/win32" / program
                shutil.copy2(built, folder / program)
                if file or program != "zovryn.exe":
                    shutil.copytree(SOURCE / "sounds", folder / "sounds")
                if name.endswith("missing"):
                    (folder / "sounds" / file).unlink()
                elif name.endswith("broken"):
                    (folder / "sounds" / file).write_bytes(b"RIFF\x10\x00\x00\x00WAVEjunk" + bytes(64))
                elif name == "a file named sounds":
                    (folder / "sounds").write_bytes(b"not a folder")
                # The driver returns only once it has seen the box and closed it.
                code, out = self.desktop.drive("fault", folder / program, folder)
                self.assertEqual(code, 0, out)
                self.assertIn(f"caption: {program.split('.')[0]}\n", out)  # by the program file's name
                message = out.split("message: ")[1].split("\nexit: ")[0]
                self.assertIn(says, message)
                if program == "zovryn.exe":
                    self.assertIn(windows_path(folder) + "\\", message, "the folder looked in is named")
                if says.startswith(CANNOT_OPEN):
                    reason = message.split("Причина: ", 1)[1]
                    self.assertGreater(len(reason.strip(" .")), 3, f"no reason in {message!r}")
                if says == NO_FOLDER:
                    self.assertIn("розпакуйте", message)
                self.assertIn("exit: 1\n", out)


class Helpers(unittest.TestCase):
    """win32_tests.exe, the front end's own helpers, on a desktop of its own (the
    error box needs one), from a folder whose path is longer than MAX_PATH."""

    def test_the_helpers_suite_passes(self):
        desktop = WineDesktop(audio=False)
        self.addCleanup(desktop.close)
        folder = BUILD / "tests/win32/long"
        for i in range(10):
            folder /= f"a-folder-with-a-long-name-{i}"
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(BUILD / "tests/win32/win32_tests.exe", folder)
        result = subprocess.run(["wine", str(folder / "win32_tests.exe")], env={**desktop.env, "ZOVRYN_LONG_PATH": "1"},
                                capture_output=True, text=True, timeout=DRIVER_LIMIT)
        print(result.stdout, end="")
        self.assertEqual(result.returncode, 0, result.stdout[-4000:] + result.stderr[-2000:])


class Installer(WindowsProgramTest):
    UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"

    def wine(self, *args, **kwargs):
        return subprocess.run(["wine", *map(str, args)], env=self.desktop.env, capture_output=True, text=True,
                              timeout=120, **kwargs)

    def entries(self):
        """The system's list of programs: the entries whose icon is the game's."""
        listed = self.wine("reg", "query", self.UNINSTALL, "/s").stdout.lower()
        return sum("displayicon" in line and "zovryn.exe" in line for line in listed.splitlines())

    def test_silent_install_upgrades_in_place_refuses_a_running_game_and_uninstalls(self):
        prefix = Path(self.desktop.env["WINEPREFIX"])
        installed = prefix / "drive_c/Program Files/Zovryn"
        programs = prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
        shutil.rmtree(installed, ignore_errors=True)
        setup = next(BUILD.glob("zovryn-*-setup.exe"))

        # Installed twice: the second upgrades the first in place.
        for _ in range(2):
            self.assertEqual(self.wine(setup, "/S").returncode, 0)
            wait_for(lambda: (installed / "zovryn.exe").exists(), timeout=30, what="the installed program")
        for path in ["zovryn.exe", "uninstall.exe", "README.txt", *("sounds/" + f for f in CUE_FILES.values())]:
            self.assertTrue((installed / path).is_file(), path)
        self.assertEqual(sorted(p.name for p in programs.rglob("*.lnk") if "Зоврин" in p.name), ["Зоврин.lnk"])
        self.assertEqual(self.entries(), 1, "one entry in the list of programs")

        # Started from its Start-menu folder's target, elsewhere than the sources.
        self.game = installed / "zovryn.exe"
        code, out = self.drive("starts", folder=installed)
        self.assertEqual(code, 0, out)

        # While the game runs, neither the installer nor the uninstaller goes on;
        # silently they say so by their exit code alone.
        game = subprocess.Popen(["wine", str(self.game)], cwd=installed, env=self.desktop.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(game.kill)
        main = self.desktop.wait_window("^Зоврин$", timeout=30)
        before = (installed / "zovryn.exe").stat().st_mtime_ns
        self.assertNotEqual(self.wine(setup, "/S").returncode, 0, "the installer went on over a running game")
        # Run in place (_?=, unquoted, as a batch file gives it), the
        # uninstaller's own exit code is the answer.
        batch = Path(self.desktop.home) / "uninstall-in-place.bat"
        batch.write_text('"C:\\Program Files\\Zovryn\\uninstall.exe" /S _?=C:\\Program Files\\Zovryn\r\n'
                         "exit /b %errorlevel%\r\n")
        refused = self.wine("cmd", "/c", windows_path(batch))
        self.assertNotEqual(refused.returncode, 0, "the uninstaller went on under a running game")
        self.assertEqual((installed / "zovryn.exe").stat().st_mtime_ns, before)
        self.assertTrue((installed / "sounds/error.WAV").is_file())
        self.assertIsNone(game.poll(), "the game is still running")
        self.desktop.run("xdotool", "mousemove", "--window", str(main), "60", "60", "click", "1")
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait(30), 0)

        # The uninstaller runs on from a copy of itself, as on Windows.
        self.assertEqual(self.wine(installed / "uninstall.exe", "/S").returncode, 0)
        # Until that copy has run to its end: the prefix's last process gone.
        self.desktop.run("wineserver", "-w", timeout=DRIVER_LIMIT)
        self.assertFalse(installed.exists(), "the program is still there")
        self.assertFalse((programs / "Зоврин.lnk").exists(), "the Start-menu entry is still there")
        self.assertEqual(self.entries(), 0)


def main():
    global BUILD, SOURCE
    scenario, BUILD, SOURCE = sys.argv[1], Path(sys.argv[2]).resolve(), Path(sys.argv[3]).resolve()
    suite = unittest.defaultTestLoader.loadTestsFromName(scenario, sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
