#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game as a user installs it: the install tree and its desktop data, the
Debian package, and the Windows resources compiled by the MinGW resource compiler.

Usage: packaging_test.py BUILD_DIR [unittest args]"""

import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from cues import CUE_FILES
from desktop import Desktop, wait_for

BUILD = Path(sys.argv[1]).resolve()
del sys.argv[1]

APP_ID = re.search(r"^ZOVRYN_APP_ID:STRING=(.*)$", (BUILD / "CMakeCache.txt").read_text(), re.M).group(1)
INSTALLED = [
    "games/zovryn",
    *("share/zovryn/sounds/" + f for f in CUE_FILES.values()),
    f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/man/man6/zovryn.6.gz", "share/doc/zovryn/copyright", "share/doc/zovryn/changelog.gz",
    "share/icons/hicolor/16x16/apps/zovryn.png", "share/icons/hicolor/32x32/apps/zovryn.png",
    "share/icons/hicolor/48x48/apps/zovryn.png", "share/icons/hicolor/scalable/apps/zovryn.svg",
]


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, check=True, **kwargs)


class PackagingTest(unittest.TestCase):
    def temp(self):
        path = Path(tempfile.mkdtemp(prefix="zovryn-pkg-"))
        self.addCleanup(shutil.rmtree, path, True)
        return path

    def start_from_elsewhere(self, binary):
        """Runs an installed copy from an unrelated folder; it must find its sounds."""
        desktop = Desktop()
        self.addCleanup(desktop.close)
        elsewhere = self.temp()
        game = subprocess.Popen([str(binary)], cwd=elsewhere, env=desktop.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: game.poll() is None and game.kill())
        window = desktop.wait_window("Зоврин")
        # Keys reach the window only once the window manager has given it the focus.
        wait_for(lambda: desktop.run("xdotool", "getactivewindow", check=False).stdout.strip() == str(window),
                 what="the game's window to be active")
        desktop.key("F2", "ctrl+x")
        _, err = game.communicate(timeout=10)
        self.assertEqual(game.returncode, 0, err)

    def test_install_tree_validates_and_runs_from_anywhere(self):
        prefix = self.temp()
        run("cmake", "--install", str(BUILD), "--prefix", str(prefix))
        for path in INSTALLED:
            self.assertTrue((prefix / path).is_file(), path)
        run("desktop-file-validate", str(prefix / f"share/applications/{APP_ID}.desktop"))
        run("appstreamcli", "validate", "--no-net", str(prefix / f"share/metainfo/{APP_ID}.metainfo.xml"))
        metainfo = (prefix / f"share/metainfo/{APP_ID}.metainfo.xml").read_text()
        for needed in ("<name xml:lang=\"uk\">Зоврин</name>", "<summary xml:lang=\"uk\">",
                       "<release version=\"1.1.0.3\""):
            self.assertIn(needed, metainfo)
        self.start_from_elsewhere(prefix / "games/zovryn")

    def test_debian_package_holds_the_game_and_declares_what_it_needs(self):
        out = self.temp()
        run("cpack", "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(out))
        debs = list(out.glob("*.deb"))
        self.assertEqual(len(debs), 1, debs)
        deb = debs[0]
        listing = run("dpkg-deb", "-c", str(deb)).stdout
        for path in INSTALLED:
            self.assertIn("./usr/" + path, listing)
        self.assertEqual(run("dpkg-deb", "-f", str(deb), "Version").stdout.strip(), "1.1.0.3")
        depends = run("dpkg-deb", "-f", str(deb), "Depends").stdout
        for package in ("libqt6widgets6", "libpulse0", "libsndfile1", "qt6-qpa-plugins", "fonts-liberation"):
            self.assertIn(package, depends)
        # Debian's checker, failing on warnings too (by default it fails on errors only).
        checked = subprocess.run(["lintian", "--fail-on", "warning", str(deb)], capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^[EW]: ")
        root = self.temp()
        run("dpkg-deb", "-x", str(deb), str(root))
        self.start_from_elsewhere(root / "usr/games/zovryn")

    def test_windows_resources_carry_the_version_language_and_icon(self):
        out = self.temp()
        windres = "x86_64-w64-mingw32-windres"
        # The host preprocessor does: the resource script uses nothing Windows-specific.
        run(windres, "--preprocessor=cpp", "-i", str(BUILD / "zovryn.rc"), "-o", str(out / "zovryn.res"), "-O", "res")
        text = run(windres, "-i", str(out / "zovryn.res"), "-O", "rc").stdout
        name = "".join(f"\\x{ord(c):04x}" for c in "Зоврин")
        for needed in ("FILEVERSION 1, 1, 0, 3", "PRODUCTVERSION 1, 1, 0, 3", 'BLOCK "042204E3"',
                       'VALUE "FileVersion", "1.1.0.3"', 'VALUE "ProductVersion", "1.1.0.3"',
                       f'VALUE "ProductName", L"{name}"', 'VALUE "Translation", 0x422, 1251',
                       '"MAINICON" 14 /* RT_GROUP_ICON */', "LANGUAGE 34, 1"):
            self.assertIn(needed, text)
        # 16, 32 and 48 pixels, each in 16 and in 256 colours.
        self.assertEqual(text.count("/* RT_ICON */"), 6)


if __name__ == "__main__":
    unittest.main(verbosity=2)
