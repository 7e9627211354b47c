# SPDX-License-Identifier: MIT
"""What the page says without its engine, as the engine words it, and what
it says of its own; how the page's sources are filled in."""

import json
import subprocess

from .errors import SiteError

# The program file, the engine, whose name captions the page's message boxes.
PROGRAM_FILE = "zovryn.wasm"


def engine_texts(parts, node):
    """Its message boxes' caption, for the program file the engine is, and the
    start-up failure's wording before and after its reason; the engine's
    commands, as `commands`; and, as `lines`, every line the engine can show,
    run together."""
    run = subprocess.run([node, str(parts / "engine_texts.js"), PROGRAM_FILE], capture_output=True, text=True)
    if run.returncode:
        said = run.stderr.strip().splitlines()
        raise SiteError(f"engine_texts.js failed ({run.returncode})" + (f": {said[-1][:300]}" if said else ""))
    return json.loads(run.stdout)


def page_texts(source):
    """What the page says of its own, from its one source."""
    return json.loads((source / "web/page_texts.json").read_text(encoding="utf-8"))


def filled_in(text, fill):
    """The text with each of fill's marks replaced in one pass: what goes in
    is not looked at again."""
    out, at = [], 0
    while hits := [(found, mark) for mark in fill if (found := text.find(mark, at)) >= 0]:
        found, mark = min(hits)
        out += [text[at:found], fill[mark]]
        at = found + len(mark)
    return "".join(out + [text[at:]])


def closing_tags_escaped(script):
    """The script with every "</script", in any case, written "<\\/script", so
    that it cannot end the element it stands in."""
    out, at, lowered = [], 0, script.lower()
    while (found := lowered.find("</script", at)) >= 0:
        out += [script[at:found], "<\\/"]
        at = found + 2
    return "".join(out + [script[at:]])


def game_script(parts, web, rooms, texts, words):
    """One script: the engine's loader, the forms' table, the engine's texts,
    the page's own and the page's rooms, in that order, fit to stand in the
    page's element."""
    texts_part = "\n".join(f"const {name} = " + json.dumps(value, ensure_ascii=False) + ";"
                           for name, value in (("zovrynEngineTexts", texts), ("zovrynPageTexts", words)))
    script = "\n".join([(parts / "zovryn.js").read_text(encoding="utf-8"),
                        (parts / "forms.js").read_text(encoding="utf-8"), texts_part]
                       + [(web / "page" / r).read_text(encoding="utf-8") for r in rooms])
    if "<!--" in script or "<script" in script.lower():
        raise SiteError("the game's script holds <!-- or <script, which would end its element early")
    return closing_tags_escaped(script)
