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
uses) or the page's handlers not exactly those each form names that the
engine's commands do not have. Each job is a module of web/assembly."""

import argparse
import base64
import html
import json
import shutil
import sys
from pathlib import Path

from assembly.compression import compress_siblings
from assembly.errors import SiteError
from assembly.fonts import FACES, cut_fonts, letters
from assembly.rooms import ROOMS, check_rooms
from assembly.sounds import SOUND_FORMATS, cue_files, encode_sounds
from assembly.texts import PROGRAM_FILE, engine_texts, filled_in, game_script, page_texts
from assembly.worker import write_worker

ICONS = ("zovryn.svg", "zovryn-32.png", "zovryn-192.png", "zovryn-512.png")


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
    source, site = args.source, args.site
    web = source / "web"
    forms = json.loads((args.parts / "forms.json").read_text(encoding="utf-8"))
    try:
        texts = engine_texts(args.parts, args.node)
        check_rooms(source, args.parts / "forms.json", texts.pop("commands"), args.node)
        engine_lines = texts.pop("lines")  # for the font only: the page shows them as the engine gives them
        words = page_texts(source)
        sounds = cue_files(source)
        face = forms[0]["font_face"]
        if face not in FACES:
            raise SiteError(f"the forms' face {face} is not one the site can ship")
        script = game_script(args.parts, web, ROOMS, texts, words)
    except SiteError as error:
        sys.exit(f"assemble_site: {error}")
    # The page's style names the forms' face and carries its two files; the
    # page says of itself what the manifest says of the game.
    manifest = json.loads((web / "manifest.webmanifest").read_text(encoding="utf-8"))
    fill = {"@FONT_FACE@": face, "@FONT_SIZE@": f"{round(forms[0]['points'] * 96 / 72)}px",
            "@DESCRIPTION@": html.escape(manifest["description"])}

    def filled(path):
        return filled_in(path.read_text(encoding="utf-8"), fill)

    shutil.rmtree(site, ignore_errors=True)
    site.mkdir(parents=True)
    # The script goes into the page, and so does the engine, so that they come
    # while the sounds' requests wait for their answers.
    fill["@GAME_SCRIPT@"] = script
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
    write_worker(web, site, args.version, sounds)
    compress_siblings(site)


if __name__ == "__main__":
    main()
