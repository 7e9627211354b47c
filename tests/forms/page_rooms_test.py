#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The site's build refuses a page whose rooms are out of joint or whose
handlers are not exactly those each form names to code that the engine's
commands do not have.

    page_rooms_test.py SOURCE DESCRIPTION.json
"""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from assembly.errors import SiteError
from assembly.rooms import check_rooms

SOURCE = FORMS = None
# The engine's commands, as its texts give them to the site's build.
COMMANDS = ["OkClick", "new_gameClick"]


class PageRooms(unittest.TestCase):
    def copy(self, changes=(), forms=None):
        """A source tree with the page's rooms, each (room, change) applied; a
        change of None takes the room away, and a room the page lacks is added."""
        tree = Path(tempfile.mkdtemp(prefix="zovryn-rooms-"))
        self.addCleanup(shutil.rmtree, tree)
        shutil.copytree(SOURCE / "web/page", tree / "web/page")
        shutil.copy(SOURCE / "web/check_rooms.js", tree / "web")
        for room, change in changes:
            path = tree / "web/page" / room
            if change is None:
                path.unlink()
                continue
            before = path.read_text(encoding="utf-8") if path.exists() else ""
            after = change(before)
            self.assertNotEqual(after, before, room)
            path.write_text(after, encoding="utf-8")
        (tree / "forms.json").write_text(json.dumps(forms or FORMS), encoding="utf-8")
        return tree

    def check(self, tree):
        check_rooms(tree, tree / "forms.json", COMMANDS, "node")

    def test_the_page_as_it_is(self):
        self.check(self.copy())

    def test_a_fault_fails_the_build_naming_it(self):
        rows = [
            ("a room not joined", [("spare.js", lambda _: "zovryn.spare = {};\n")],
             r"web/page/spare\.js: not joined"),
            ("a joined room missing", [("touch.js", None)], r"web/page/touch\.js: joined, but there is no such room"),
            ("a room used before it is there",
             [("handlers.js", lambda p: p.replace('    "use strict";\n', '    "use strict";\n    const {keys} = zovryn;\n', 1))],
             r"handlers\.js:\d+: uses zovryn\.keys as the page's script runs, before keys\.js adds it"),
            ("a room nobody uses",
             [("audio.js", lambda p: p.replace("    zovryn.audio = {", "    zovryn.spareAudio = {};\n    zovryn.audio = {"))],
             r"audio\.js: adds zovryn\.spareAudio, which no other room uses"),
            ("a use nobody adds",
             [("keys.js", lambda p: p.replace("    zovryn.keys = {down, up};", "    zovryn.keys = {down, up, x: () => zovryn.nobody};"))],
             r"keys\.js:\d+: uses zovryn\.nobody, which no room adds"),
            ("a handler missing",
             [("handlers.js", lambda p: p.replace('            OKButtonClick: () => aboutBox.hide(),\n', ""))],
             r"AboutBox names handlers neither the engine nor the page has: OKButtonClick"),
            ("an extra handler",
             [("handlers.js", lambda p: p.replace("            N4Click:", "            Button9Click: () => {},\n"
                                                                    "            N4Click:"))],
             r"index binds handlers its form never names to code: Button9Click"),
            ("a pane button's handler",
             [("handlers.js", lambda p: p.replace("            OKButtonClick:", "            Button1Click: () => {},\n"
                                                                    "            OKButtonClick:"))],
             r"AboutBox binds handlers its form never names to code: Button1Click"),
            ("an engine command bound by the page",
             [("handlers.js", lambda p: p.replace("            N4Click:", "            OkClick: () => {},\n"
                                                                    "            N4Click:"))],
             r"index binds the engine's commands: OkClick"),
        ]
        for what, changes, fault in rows:
            with self.subTest(what):
                with self.assertRaisesRegex(SiteError, fault):
                    self.check(self.copy(changes))

    def test_a_form_naming_a_handler_the_page_lacks_fails_the_build(self):
        forms = json.loads(json.dumps(FORMS))
        forms[0]["commands"].append("N5Click")
        with self.assertRaisesRegex(SiteError, "N5Click"):
            self.check(self.copy(forms=forms))


if __name__ == "__main__":
    SOURCE, FORMS = Path(sys.argv[1]), json.loads(Path(sys.argv[2]).read_text(encoding="utf-8"))
    unittest.main(argv=[sys.argv[0]], verbosity=2)
