#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The site's build refuses a page whose handlers are not exactly those each
form may name, as the Win32 build does at compile time.

    site_handlers_test.py SOURCE DESCRIPTION.json
"""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import assemble_site

SOURCE = FORMS = None


class PageHandlers(unittest.TestCase):
    def copy(self, handlers=None):
        """A source tree with the page's handlers as given, the real ones by default."""
        tree = Path(tempfile.mkdtemp(prefix="zovryn-handlers-"))
        self.addCleanup(shutil.rmtree, tree)
        (tree / "forms").mkdir()
        (tree / "web/page").mkdir(parents=True)
        shutil.copy(SOURCE / "forms/form_handlers.h", tree / "forms")
        page = (SOURCE / "web/page/handlers.js").read_text(encoding="utf-8")
        (tree / "web/page/handlers.js").write_text(handlers(page) if handlers else page, encoding="utf-8")
        return tree

    def test_the_pages_handlers_are_the_forms(self):
        assemble_site.check_handlers(self.copy(), FORMS)

    def test_a_missing_or_extra_handler_fails_the_build(self):
        rows = [
            ("a handler missing", lambda p: p.replace('            Button3Click: () => windows.showPaneOf("Button3"),\n', ""),
             "Button3Click"),
            ("an extra handler", lambda p: p.replace("            OkClick:", "            Button9Click: () => {},\n"
                                                     "            OkClick:"), "Button9Click"),
        ]
        for what, change, named in rows:
            with self.subTest(what):
                tree = self.copy(change)
                self.assertNotEqual((tree / "web/page/handlers.js").read_text(encoding="utf-8"),
                                    (SOURCE / "web/page/handlers.js").read_text(encoding="utf-8"))
                with self.assertRaisesRegex(assemble_site.SiteError, named):
                    assemble_site.check_handlers(tree, FORMS)

    def test_a_form_naming_a_handler_the_page_lacks_fails_the_build(self):
        forms = json.loads(json.dumps(FORMS))
        forms[0]["menu"][-1]["on_click"] = "N5Click"
        with self.assertRaisesRegex(assemble_site.SiteError, "N5Click"):
            assemble_site.check_handlers(self.copy(), forms)


if __name__ == "__main__":
    SOURCE, FORMS = Path(sys.argv[1]), json.loads(Path(sys.argv[2]).read_text(encoding="utf-8"))
    unittest.main(argv=[sys.argv[0]], verbosity=2)
