# SPDX-License-Identifier: MIT
"""The forms' face cut down to the letters the game shows, for the page's
style, with its licence."""

import base64
import io
import json
from pathlib import Path

from fontTools import subset

from form_compiler.properties import shown_text  # what a control shows: its declared texts

# Where Debian keeps the faces the forms may name, and their licence.
FACES = {"Liberation Sans": {
    "regular": Path("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
    "bold": Path("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"),
    "package": "fonts-liberation",
    "licence": [Path("/usr/share/doc/fonts-liberation/copyright"), Path("/usr/share/common-licenses/GPL-2")],
}}


def letters(forms, texts, lines, words):
    """Every letter a window, a duel line or a message of the game can show: the
    regular face; and the bold one, for the product's name and the captions.
    `texts` is what the page says as the engine words it, `lines` every line
    the engine can show, `words` what the page says of its own."""
    regular = "".join(chr(c) for c in range(0x20, 0x7F))  # URLs and the browser's reasons
    regular += lines + json.dumps([texts, words], ensure_ascii=False)
    bold = texts["caption"] + words["closeBox"]  # the message box's caption, the About box's close box
    for form in forms:
        bold += form["caption"]
        for c in form["controls"]:
            shown = shown_text(c)
            regular += shown
            if c["bold"]:
                bold += shown
        for m in form["menu"]:
            regular += m["text"] + (m["shortcut"]["text"] if m["shortcut"] else "")
    keep = lambda text: "".join(sorted({ch for ch in text if ch.isprintable()}))
    return keep(regular), keep(bold)


def cut_fonts(letters_shown, face, out):
    """The face's regular and bold WOFF2, cut down to the game's letters (the
    regular's and the bold's), as data: addresses for the page's style; their
    licence into the folder `out`."""
    regular, bold = letters_shown
    addresses = {}
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # the copyright and licence lines stay in the font
    options.notdef_outline = True
    options.hinting = False  # browsers smooth the outlines themselves
    options.drop_tables += ["FFTM"]
    for weight, wanted in (("regular", regular), ("bold", bold)):
        font = subset.load_font(str(FACES[face][weight]), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=wanted)
        subsetter.subset(font)
        woff2 = io.BytesIO()
        subset.save_font(font, woff2, options)
        addresses[weight] = "data:font/woff2;base64," + base64.b64encode(woff2.getvalue()).decode("ascii")
    package = FACES[face]["package"]
    licence = [f"The fonts in the page's style (index.html) are {face} Regular and Bold from Debian's package",
               f"{package} ({FACES[face]['regular'].parent}), cut down with fontTools to the",
               "letters the game shows. Their source is that package. Their licence follows.", ""]
    for path in FACES[face]["licence"]:
        licence += [path.read_text(encoding="utf-8"), ""]
    (out / "LICENSE.txt").write_text("\n".join(licence), encoding="utf-8")
    return addresses
