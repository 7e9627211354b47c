#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real program in a real X server with a window manager, its sound recorded
from a private PulseAudio null sink.

Usage: system_test.py GAME_BINARY SOURCE_DIR RESULTS_DIR [unittest args]"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import audio
import reference_duel
from cues import CUE_FILES
from desktop import Desktop, wait_for

GAME, SOURCE, RESULTS = (Path(a).resolve() for a in sys.argv[1:4])
del sys.argv[1:4]

TITLE = "Зоврин"
CUES = {cue: SOURCE / "sounds" / file for cue, file in CUE_FILES.items()}
CLIENT_HEIGHT = 477


class Game:
    """The program started on a desktop, from the source tree unless told otherwise."""

    def __init__(self, desktop, binary=GAME, cwd=SOURCE, env=None, prefix=()):
        self.desktop = desktop
        self.process = subprocess.Popen([*prefix, str(binary)], cwd=cwd, env={**desktop.env, **(env or {})},
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def window(self):
        return self.desktop.wait_window(TITLE)

    def wait(self, timeout=10):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, err

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()


class SystemTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start(self, **kwargs):
        game = Game(self.desktop, **kwargs)
        self.addCleanup(game.kill)
        return game

    def check_fitted(self, window, scale):
        screen_width, _ = self.desktop.screen_size()
        x, y, width, height = self.desktop.geometry(window)
        left, right, top, _ = self.desktop.frame_extents(window)
        self.assertEqual((x - left, y - top), (0, 0), "the frame lies at the top left of the work area")
        self.assertEqual(left + width + right, screen_width, "the frame spans the work area")
        menu = height - CLIENT_HEIGHT * scale
        self.assertTrue(12 * scale <= menu <= 40 * scale, f"menu bar of {menu} px above a client of "
                        f"{CLIENT_HEIGHT * scale} px in a window {height} px tall")
        return (x, y, width, height)

    def test_window_fits_the_top_of_the_work_area_at_every_scale(self):
        for scale in (1, 1.25, 1.5, 2):
            with self.subTest(scale=scale):
                game = self.start(env={"QT_SCALE_FACTOR": str(scale)})
                window = game.window()
                # A loaded machine's window manager may take its time.
                fitted = self._wait_fitted(window, scale)
                self.desktop.screenshot(RESULTS / f"battle-window-scale{scale}.png")
                # The window takes no maximized state and keeps its fitted place;
                # the window manager answers each request by writing the state
                # again, which shows that it has acted.
                states = self.desktop.watch(window, "_NET_WM_STATE")
                self.addCleanup(states.stop)
                for state in ("add", "remove"):
                    answers = len(states.values)
                    self.desktop.run("wmctrl", "-i", "-r", str(window), "-b",
                                     f"{state},maximized_vert,maximized_horz")
                    wait_for(lambda: len(states.values) > answers, what=f"the window manager's answer to {state}")
                    self.assertNotIn("MAXIMIZED", states.last())
                    wait_for(lambda: self.desktop.geometry(window) == fitted, what=f"geometry after {state}")
                self.desktop.key("ctrl+x")
                self.assertEqual(game.wait()[0], 0)

    def test_a_frame_announced_late_is_fitted_to(self):
        # The window manager says what its frame is when it likes, maybe after
        # its last move of the window: the window follows what it says.
        game = self.start()
        window = game.window()
        self._wait_fitted(window, 1)
        left, right, top, bottom = self.desktop.frame_extents(window)
        wider = (left + 7, right + 9, top, bottom)
        self.desktop.run("xprop", "-id", str(window), "-f", "_NET_FRAME_EXTENTS", "32c", "-set",
                         "_NET_FRAME_EXTENTS", ", ".join(map(str, wider)))
        screen_width, _ = self.desktop.screen_size()
        wait_for(lambda: self.desktop.geometry(window)[2] == screen_width - wider[0] - wider[1], timeout=60,
                 what="the window fitted inside the frame announced")
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait()[0], 0)

    def test_a_frame_a_pixel_off_comes_back_at_a_fractional_scale(self):
        # At 1.5, logical pixels cannot tell a one-pixel frame at 0 from one at
        # 1: the window is put back where the window manager has it.
        game = self.start(env={"QT_SCALE_FACTOR": "1.5"})
        window = game.window()
        fitted = self._wait_fitted(window, 1.5)
        self.desktop.run("wmctrl", "-i", "-r", str(window), "-e", "0,1,0,-1,-1")
        wait_for(lambda: self.desktop.geometry(window) == fitted, timeout=60, what="the frame back in place")
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait()[0], 0)

    def _wait_fitted(self, window, scale):
        """Until the window is fitted; on a timeout, says how it was last off,
        and what the window manager said of it."""
        last = []

        def settled():
            try:
                return self.check_fitted(window, scale)
            except AssertionError as off:
                last[:] = [str(off)]
                return None
        try:
            return wait_for(settled, timeout=60, what="the fitted window")
        except TimeoutError:
            facts = (self.desktop.geometry(window), self.desktop.frame_extents(window),
                     self.desktop.run("xprop", "-id", str(window), "_NET_WM_STATE", check=False).stdout.strip())
            raise AssertionError(f"not fitted at scale {scale} after 60 s: {last[0] if last else ''}; "
                                 f"geometry, frame, state: {facts}") from None

    def test_every_cue_is_heard_whole_and_replays_only_once_finished(self):
        expected = []
        game = self.start()
        game.window()
        recording = RESULTS / "cues.wav"
        recorder, listener = self.desktop.listen(recording)
        self.addCleanup(recorder.kill)
        model = reference_duel.Game()

        def cue_action(keys, cue):
            mark = listener.mark()
            self.desktop.key(*keys)
            expected.append(cue)
            self.desktop.wait_played(listener, mark)

        cue_action(["F2"], "Media1")
        model.new_game()
        # "Ок!" with nothing chosen: two error requests, heard as one cue.
        cue_action(["Tab"] * 10 + ["space"], "media4")
        model.press("", "")
        # Choose head and head by keyboard, then press until the duel is decided.
        self.desktop.key("shift+Tab", "shift+Tab", "Down", "Tab", "Down", "Tab")
        strike, guard = "В голову!", "Голову"
        first = self._play_out(model, strike, guard)
        cue_action(["space"], first)
        model.press(strike, guard)
        cue_action(["F2"], "Media1")
        model.new_game()
        # A second duel to the other outcome: pick the guard the model says wins or loses it.
        other = "Media3" if first == "Media2" else "Media2"
        guard, presses = self._choice_for(model, strike, other)
        self.desktop.key("shift+Tab", "Home", *["Down"] * (reference_duel.GUARD.index(guard) - 1), "Tab")
        for _ in range(presses):
            self.desktop.key("space", delay_ms=5)
            model.press(strike, guard)
        # The announcement, pressed again while it sounds: it goes on, not restarted.
        mark = listener.mark()
        self.desktop.key("space")
        self.desktop.wait_played(listener, mark, started_only=True)
        self.desktop.key("space")
        expected.append(other)
        self.desktop.wait_played(listener, mark)
        # Pressed again once it has finished: heard again from the start.
        cue_action(["space"], other)

        recorder.terminate()
        recorder.wait()
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait()[0], 0)

        heard = audio.heard_cues(recording, CUES)
        self.assertEqual([h.cue for h in heard], expected, f"heard {heard}")
        self.assertEqual(audio.not_whole(heard), [])

    def test_the_sound_server_goes_away_and_comes_back_under_the_game(self):
        desktop = Desktop()
        self.addCleanup(desktop.close)
        game = Game(desktop)
        self.addCleanup(game.kill)
        desktop.wait_window(TITLE)
        desktop.key(*["Tab"] * 10)  # to "Ок!"; nothing chosen: every press asks for the error cue

        def heard_on_a_press(name):
            wait_for(lambda: "Zovryn" in desktop.sound_clients(), timeout=15, what="the game's connection")
            recording = RESULTS / name
            recorder, listener = desktop.listen(recording)
            mark = listener.mark()
            desktop.key("space")
            desktop.wait_played(listener, mark)
            recorder.terminate()
            recorder.wait()
            return [h.cue for h in audio.heard_cues(recording, CUES)]

        self.assertEqual(heard_on_a_press("server-before.wav"), ["media4"])
        desktop.stop_sound_server()
        # Without a server the game plays on, silently, and answers at once.
        desktop.key("space", "F2", "space", "space")
        self.assertIsNone(game.process.poll())
        desktop.start_sound_server()
        self.assertEqual(heard_on_a_press("server-after.wav"), ["media4"])
        desktop.key("ctrl+x")
        code, err = game.wait()
        self.assertEqual(code, 0, err)

    def _play_out(self, model, strike, guard):
        """Presses until the model's duel is decided; returns the cue of the announcement."""
        while True:
            self.desktop.key("space", delay_ms=5)
            model.press(strike, guard)
            if model.decided():
                return "Media3" if int(model.f["health_comp_boi_text"]) <= 0 else "Media2"

    @staticmethod
    def _choice_for(model, strike, outcome):
        """A guard zone whose duel from the model's current state ends in the outcome,
        and the presses it takes to get there."""
        import copy
        for guard in reference_duel.GUARD[1:]:
            trial = copy.deepcopy(model)
            presses = 0
            while not trial.decided():
                trial.press(strike, guard)
                presses += 1
            won = int(trial.f["health_comp_boi_text"]) <= 0
            if won == (outcome == "Media3"):
                return guard, presses
        raise AssertionError("no guard zone gives that outcome")

    def test_ctrl_x_in_a_log_line_exits_with_code_0(self):
        game = self.start()
        game.window()
        self.desktop.key(*["Tab"] * 11)  # from the first field to user_log
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait()[0], 0)

    def test_closing_the_battle_window_with_the_about_box_open_ends_the_game(self):
        game = self.start()
        main = game.window()
        self.desktop.key("F1")
        about = self.desktop.wait_window("^About$")
        self.desktop.wait_painted(about)
        self.desktop.screenshot(RESULTS / "about-box.png", about)
        self.desktop.run("wmctrl", "-i", "-c", str(main))
        self.assertEqual(game.wait()[0], 0)

    def test_without_an_audio_server_the_game_plays_silently(self):
        silent = Desktop(audio=False)
        self.addCleanup(silent.close)
        game = Game(silent)
        self.addCleanup(game.kill)
        silent.wait_window(TITLE)
        silent.key("F2", *["Tab"] * 10, "space")
        silent.key("ctrl+x")
        code, err = game.wait()
        self.assertEqual(code, 0, err)

    def test_started_elsewhere_it_finds_the_installed_sounds(self):
        prefix = Path(tempfile.mkdtemp(prefix="zovryn-prefix-"))
        self.addCleanup(shutil.rmtree, prefix, True)
        (prefix / "bin").mkdir()
        shutil.copy2(GAME, prefix / "bin" / "zovryn")
        shutil.copytree(SOURCE / "sounds", prefix / "share/zovryn/sounds")
        elsewhere = prefix / "elsewhere"
        elsewhere.mkdir()
        game = self.start(binary=prefix / "bin/zovryn", cwd=elsewhere)
        game.window()
        self.desktop.key("ctrl+x")
        self.assertEqual(game.wait()[0], 0)

    # Each fault at start-up: which sound it concerns, what is done to the sounds
    # folder, and what the message must say.
    CANNOT_OPEN = "Не вдалося відкрити звук «sounds\\"
    NO_FOLDER = "Гра не знайшла теки sounds"
    START_UP_FAULTS = [
        ("new_game.WAV", "missing", CANNOT_OPEN, "такого файлу немає"),
        ("Lose.wav", "missing", CANNOT_OPEN, "такого файлу немає"),
        ("win_game.WAV", "missing", CANNOT_OPEN, "такого файлу немає"),
        ("error.WAV", "missing", CANNOT_OPEN, "такого файлу немає"),
        ("error.WAV", "broken", CANNOT_OPEN, "Причина: "),
        ("new_game.WAV", "no folder", NO_FOLDER, "розпакуйте"),
        ("new_game.WAV", "a file in its place", NO_FOLDER, "розпакуйте"),
        ("new_game.WAV", "unreadable folder", CANNOT_OPEN, "неможливо прочитати"),
    ]

    def test_a_start_up_fault_stops_before_any_window(self):
        installed = any(Path(d, "sounds").exists() for d in ("/usr/share/zovryn", "/usr/local/share/zovryn"))
        for name, fault, opening, says in self.START_UP_FAULTS:
            with self.subTest(file=name, fault=fault):
                if installed and fault != "broken":
                    self.skipTest("an installed copy of the game provides the sounds")
                where = Path(tempfile.mkdtemp(prefix="zovryn-fault-"))
                self.addCleanup(shutil.rmtree, where, True)
                where.chmod(0o755)
                shutil.copy2(GAME, where / "zovryn")
                sounds = where / "sounds"
                shutil.copytree(SOURCE / "sounds", sounds)
                user = []
                if fault == "missing":
                    (sounds / name).unlink()
                elif fault == "broken":
                    (sounds / name).write_bytes(b"RIFF\x10\x00\x00\x00WAVEgarbage")
                elif fault == "no folder":
                    shutil.rmtree(sounds)
                elif fault == "a file in its place":
                    shutil.rmtree(sounds)
                    sounds.write_bytes(b"not a folder")
                else:
                    # Root reads any folder: the game runs as an ordinary user for this one.
                    sounds.chmod(0)
                    user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
                env = {"HOME": str(where), "XDG_RUNTIME_DIR": str(where)} if user else {}
                game = Game(self.desktop, binary=where / "zovryn", cwd=where, env=env, prefix=user)
                self.addCleanup(game.kill)
                box = self.desktop.wait_window("^zovryn$")
                self.assertEqual(self.desktop.windows(TITLE), [], "no battle window is shown")
                self.desktop.screenshot(RESULTS / f"start-up-{fault.replace(' ', '-')}-{name}.png", box)
                self.desktop.run("xdotool", "windowactivate", "--sync", str(box), check=False)
                self.desktop.key("Return")
                code, err = game.wait()
                self.assertNotEqual(code, 0)
                self.assertIn(opening, err)
                if opening == self.CANNOT_OPEN:
                    self.assertIn(opening + name + "»", err)
                self.assertIn(str(where), err, "the message names the folders looked in")
                self.assertIn(says, err)
                self.assertEqual(self.desktop.windows(TITLE), [])


class WaylandSession(unittest.TestCase):
    """Under weston, with and without its X server: the window's size and what
    the program asks of the compositor (its own protocol requests, WAYLAND_DEBUG),
    since weston places windows itself and announces no work area or frame."""

    def session(self, xwayland):
        desktop = Desktop(display=False)
        self.addCleanup(desktop.close)
        desktop.start_weston(xwayland)
        return desktop

    def start(self, desktop, env=None, args=(), x_server=True):
        """The game, its protocol requests written to a file as they go."""
        requests = desktop.home / f"requests-{len(list(desktop.home.glob('requests-*')))}.txt"
        env = {**desktop.env, "WAYLAND_DEBUG": "client", **(env or {})}
        if not x_server:
            env.pop("DISPLAY")
        with open(requests, "w") as sink:
            game = subprocess.Popen([str(GAME), *args], cwd=SOURCE, stdout=subprocess.DEVNULL, stderr=sink, env=env)
        self.addCleanup(lambda: game.poll() is None and (game.kill(), game.wait()))
        return game, lambda: requests.read_text(errors="replace")

    def fitted_natively(self, said):
        """The last size the game asked for and the last window geometry it set, once it has set one."""
        sizes = re.findall(r"xdg_toplevel@\d+\.set_max_size\((\d+), (\d+)\)", said())
        geometry = re.findall(r"xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)", said())
        return sizes and geometry and (tuple(map(int, sizes[-1])), tuple(map(int, geometry[-1])))

    def test_through_xwayland_unless_the_user_chose_a_platform(self):
        desktop = self.session(xwayland=True)
        for env, args, native in [({}, (), False), ({"QT_QPA_PLATFORM": "wayland"}, (), True),
                                  ({}, ("-platform", "wayland"), True), ({}, ("-style", "Fusion"), False)]:
            with self.subTest(env=env, args=args):
                game, said = self.start(desktop, env, args)
                if native:
                    wait_for(lambda: self.fitted_natively(said), timeout=60, what="the native window")
                    self.assertEqual(desktop.windows(TITLE), [])
                else:
                    window = desktop.wait_window(TITLE, timeout=60)
                    _, _, width, height = desktop.geometry(window)
                    self.assertNotIn("xdg_toplevel", said(), "an X11 client, not a Wayland one")
                    menu = height - CLIENT_HEIGHT
                    self.assertTrue(12 <= menu <= 40, f"a window {height} px tall")
                    # Weston's frame, as Qt reckons it, takes some of the width.
                    self.assertTrue(1280 - 160 <= width <= 1280, f"a window {width} px wide")
                game.kill()
                game.wait()

    def test_natively_without_xwayland_full_width_fitted_never_maximized(self):
        desktop = self.session(xwayland=False)
        game, said = self.start(desktop)
        (width, height), (frame_width, _) = wait_for(lambda: self.fitted_natively(said), timeout=60,
                                                     what="the native window")
        # Qt draws its own title bar and border; with them the window spans the output.
        self.assertEqual(frame_width, 1280)
        self.assertLessEqual(width, 1280)
        self.assertTrue(12 <= height - CLIENT_HEIGHT <= 40, f"asked for {width}×{height}")
        self.assertNotIn("set_maximized", said())
        self.assertIsNone(game.poll(), "the game runs")

    def test_a_whole_duel_natively_by_keyboard(self):
        """Weston nested in the test desktop's X server, which passes it the keys
        xdotool types into its window; the game on Wayland only, its cues heard."""
        desktop = Desktop()
        self.addCleanup(desktop.close)
        output = desktop.start_weston(nested=True)
        game, said = self.start(desktop, x_server=False)
        wait_for(lambda: re.search(r"wl_keyboard@\d+\.enter\(", said()), timeout=60, what="the keyboard's focus")
        self.assertNotIn("set_maximized", said())
        desktop.run("xdotool", "windowactivate", "--sync", str(output), check=False)
        wait_for(lambda: desktop.run("xdotool", "getactivewindow", check=False).stdout.strip() == str(output),
                 what="weston's window to take the keys")
        recording = RESULTS / "wayland-cues.wav"
        recorder, listener = desktop.listen(recording)
        self.addCleanup(recorder.kill)
        model = reference_duel.Game()
        mark = listener.mark()
        desktop.key("F2")
        model.new_game()
        desktop.wait_played(listener, mark)
        # The first zones of both selectors, by keyboard, then "Ок!" until the duel is decided.
        strike, guard = reference_duel.STRIKE[1], reference_duel.GUARD[1]
        desktop.key(*["Tab"] * 8, "Home", "Tab", "Home", "Tab")
        while not model.decided():
            desktop.key("space", delay_ms=5)
            model.press(strike, guard)
        # The next press announces the outcome.
        outcome = "Media3" if int(model.f["health_comp_boi_text"]) <= 0 else "Media2"
        mark = listener.mark()
        desktop.key("space")
        model.press(strike, guard)
        try:
            desktop.wait_played(listener, mark)
        finally:
            desktop.screenshot(RESULTS / "wayland-duel.png")
        recorder.terminate()
        recorder.wait()
        desktop.key("ctrl+x")
        self.assertEqual(game.wait(10), 0)
        heard = audio.heard_cues(recording, CUES)
        self.assertEqual([h.cue for h in heard], ["Media1", outcome], f"heard {heard}")
        self.assertEqual(audio.not_whole(heard), [])


if __name__ == "__main__":
    RESULTS.mkdir(parents=True, exist_ok=True)
    unittest.main(verbosity=2)
