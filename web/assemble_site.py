#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Assembles the browser's static site from the built engine and the page's
sources: the page's rooms joined in order after the engine's loader and the
forms' table, the font cut down to the letters the game shows, the icons, the
sounds (the WAV files and, made from them, Ogg Opus and FLAC copies, which
the page prefers), the manifest and the service worker with the lists of what
it keeps offline; a brotli and a gzip copy beside every text file, as static
hosts serve them. Runs under Debian's Python, which has fontTools and brotli.

It stops, naming the fault, when web/check_rooms.js finds the page's rooms
out of joint (a room not joined, one used before it is there, one nobody
uses) or the page's handlers not exactly those each form names."""

import argparse
import base64
import gzip
import hashlib
import io
import html
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import brotli
from fontTools import subset

from form_compiler.properties import shown_text  # what a control shows: its declared texts

# Where Debian keeps the faces the forms may name, and their licence.
FACES = {"Liberation Sans": {
    "regular": Path("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
    "bold": Path("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"),
    "package": "fonts-liberation",
    "licence": [Path("/usr/share/doc/fonts-liberation/copyright"), Path("/usr/share/common-licenses/GPL-2")],
}}
# The program file, the engine, whose name captions the page's message boxes.
PROGRAM_FILE = "zovryn.wasm"
# Where Debian keeps the JavaScript parser (node-acorn) the rooms' check reads them with.
NODE_MODULES = "/usr/share/nodejs"
ICONS = ("zovryn.svg", "zovryn-32.png", "zovryn-192.png", "zovryn-512.png")
# The cues' compressed formats, in the page's order of preference: the type
# the page asks canPlayType about, the files' extension, and how they are made.
# Opus is the fewest bytes for a phone's link; FLAC, lossless, for browsers
# that decode it but not Opus; the WAV files are the last resort.
SOUND_FORMATS = (
    ("audio/ogg; codecs=opus", "opus", lambda tools, wav, out: [tools["opusenc"], "--quiet", "--serial", "1",
                                                                "--bitrate", "48", wav, out]),
    ("audio/flac", "flac", lambda tools, wav, out: [tools["flac"], "--silent", "--best", "--no-padding",
                                                    "--no-preserve-modtime", "--force", "--output-name", out, wav]),
)
# What a static host sends compressed: the text files, and the engine were it a file of its own.
COMPRESSED = (".html", ".css", ".js", ".wasm", ".webmanifest", ".svg", ".txt")
# The page's rooms, in the order they are joined: while the script runs, each
# uses only those before it (web/check_rooms.js holds them to that).
ROOMS = ("page.js", "lifecycle.js", "forms.js", "announcer.js", "labels.js", "selector.js", "menu_bar.js", "touch.js", "stacking.js",
         "windows.js", "about_box.js", "message_box.js", "audio.js", "engine.js", "handlers.js", "keys.js", "start.js")


class SiteError(Exception):
    pass


def cue_files(source):
    """The cues' files under sounds/, in the order of their one list."""
    cues = json.loads((source / "duel/cues.json").read_text(encoding="utf-8"))["cues"]
    return [c["file"].split("\\", 1)[1] for c in cues]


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


def check_rooms(source, forms_file, node):
    """The rooms and the page's handlers as web/check_rooms.js parses them."""
    run = subprocess.run([node, str(source / "web/check_rooms.js"), str(forms_file), str(source / "web/page"),
                          *ROOMS], env=dict(os.environ, NODE_PATH=NODE_MODULES), capture_output=True, text=True)
    if run.returncode:
        raise SiteError(run.stderr.strip() or f"web/check_rooms.js failed ({run.returncode})")


def engine_texts(parts, node):
    """What the page says without its engine, as the engine words it: its
    message boxes' caption, for the program file the engine is, and the
    start-up failure's wording before and after its reason; and, as `lines`,
    every line the engine can show, run together."""
    run = subprocess.run([node, str(parts / "engine_texts.js"), PROGRAM_FILE], capture_output=True, text=True)
    if run.returncode:
        said = run.stderr.strip().splitlines()
        raise SiteError(f"engine_texts.js failed ({run.returncode})" + (f": {said[-1][:300]}" if said else ""))
    return json.loads(run.stdout)


def page_texts(source):
    """What the page says of its own, from its one source."""
    return json.loads((source / "web/page_texts.json").read_text(encoding="utf-8"))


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


def encode_sounds(tools, source, sounds, out):
    for _, extension, command in SOUND_FORMATS:
        for wav in sounds:
            made = out / f"{Path(wav).stem}.{extension}"
            argv = command(tools, str(source / "sounds" / wav), str(made))
            result = subprocess.run(argv, capture_output=True, text=True)
            if result.returncode != 0 or not made.is_file():
                raise SiteError(f"{wav}: {Path(argv[0]).name} failed: {result.stderr.strip()}")


def compressed_copies(path):
    """A .br and a .gz beside the file; the gzip one names no file and no time."""
    data = path.read_bytes()
    path.with_name(path.name + ".br").write_bytes(brotli.compress(data, quality=11))
    path.with_name(path.name + ".gz").write_bytes(gzip.compress(data, 9, mtime=0))


def compress_siblings(site):
    for path in sorted(p for p in site.rglob("*") if p.is_file() and p.suffix in COMPRESSED):
        compressed_copies(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--parts", type=Path, required=True,
                        help="holds zovryn.js, zovryn.wasm, forms.js and the forms' description, forms.json")
    parser.add_argument("--site", type=Path, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--opusenc", default="opusenc")
    parser.add_argument("--flac", default="flac")
    parser.add_argument("--node", default="node")
    args = parser.parse_args()
    source, site, version = args.source, args.site, args.version
    web = source / "web"
    forms = json.loads((args.parts / "forms.json").read_text(encoding="utf-8"))
    try:
        check_rooms(source, args.parts / "forms.json", args.node)
        texts = engine_texts(args.parts, args.node)
        engine_lines = texts.pop("lines")  # for the font only: the page shows them as the engine gives them
        words = page_texts(source)
        sounds = cue_files(source)
        face = forms[0]["font_face"]
        if face not in FACES:
            raise SiteError(f"the forms' face {face} is not one the site can ship")
    except SiteError as error:
        sys.exit(f"assemble_site: {error}")
    # The page's style names the forms' face and carries its two files.
    fill = {"@FONT_FACE@": face, "@FONT_SIZE@": f"{round(forms[0]['points'] * 96 / 72)}px"}
    # The page says of itself what the manifest says of the game.
    manifest = json.loads((web / "manifest.webmanifest").read_text(encoding="utf-8"))
    fill["@DESCRIPTION@"] = html.escape(manifest["description"])

    def filled(path):
        return filled_in(path.read_text(encoding="utf-8"), fill)

    shutil.rmtree(site, ignore_errors=True)
    site.mkdir(parents=True)
    # One script: the engine's loader, the forms' table, the engine's texts, the page's own
    # and the page's rooms, in that order. It goes into the page, and so does the engine, so that
    # they come while the sounds' requests wait for their answers.
    parts = [args.parts / "zovryn.js", args.parts / "forms.js"] + [web / "page" / r for r in ROOMS]
    texts_part = "\n".join(f"const {name} = " + json.dumps(value, ensure_ascii=False) + ";"
                           for name, value in (("zovrynEngineTexts", texts), ("zovrynPageTexts", words)))
    script = "\n".join([parts[0].read_text(encoding="utf-8"), parts[1].read_text(encoding="utf-8"), texts_part]
                       + [p.read_text(encoding="utf-8") for p in parts[2:]])
    if "<!--" in script or "<script" in script.lower():
        sys.exit("assemble_site: the game's script holds <!-- or <script, which would end its element early")
    fill["@GAME_SCRIPT@"] = closing_tags_escaped(script)
    fill["@ENGINE@"] = base64.b64encode((args.parts / PROGRAM_FILE).read_bytes()).decode("ascii")
    shutil.copyfile(web / "manifest.webmanifest", site / "manifest.webmanifest")
    for folder in ("icons", "sounds", "fonts"):
        (site / folder).mkdir()
    fonts = cut_fonts(letters(forms, texts, engine_lines, words), face, site / "fonts")
    fill["@FONT_REGULAR@"], fill["@FONT_BOLD@"] = fonts["regular"], fonts["bold"]
    # The style and the fonts in the page too, and the sounds' format chosen in
    # its head: the first paint waits for the page and one round of requests,
    # the four sounds, asked for at the page's start.
    fill["@PAGE_CSS@"] = filled(web / "page.css") + filled(web / "page_touch.css")
    fill["@SOUNDS@"] = json.dumps(sounds)
    fill["@SOUND_FORMATS@"] = json.dumps([[kind, extension] for kind, extension, _ in SOUND_FORMATS])
    (site / "index.html").write_text(filled(web / "index.html"), encoding="utf-8")
    for name in ICONS:
        shutil.copyfile(source / "icons" / name, site / "icons" / name)
    for wav in sounds:
        shutil.copyfile(source / "sounds" / wav, site / "sounds" / wav)
    try:
        encode_sounds({"opusenc": args.opusenc, "flac": args.flac}, source, sounds, site / "sounds")
    except (OSError, SiteError) as error:
        sys.exit(f"assemble_site: {error}")

    # The worker keeps every file but the sounds, and the sounds in the one
    # format the page chose; its cache is named by the version and by what the
    # files hold, so a rebuilt site replaces the one a browser kept. The page
    # itself is kept as "./" (the address it was fetched by) and served for
    # index.html too, so that it is not fetched twice.
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    by_format = {extension: [f"sounds/{Path(wav).stem}.{extension}" for wav in sounds]
                 for _, extension, _ in SOUND_FORMATS}
    by_format["wav"] = [f"sounds/{wav}" for wav in sounds]
    kept = ["./"] + [f for f in files if not f.startswith("sounds/") and f != "index.html"]
    worker = (web / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@CACHE@", f"zovryn-{version}-{digest.hexdigest()[:12]}")
    worker = worker.replace("@FILES@", json.dumps(kept))
    worker = worker.replace("@SOUNDS@", json.dumps(by_format))
    (site / "sw.js").write_text(worker, encoding="utf-8")
    compress_siblings(site)


if __name__ == "__main__":
    main()
