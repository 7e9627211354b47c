# SPDX-License-Identifier: MIT
"""The forms for uic, with the Qt build's lines only, and their font."""

import xml.etree.ElementTree as ET

from .values import TAG, Text
from .win32 import narrow


def emit_qt(path):
    """The form as Designer wrote it, with the Qt build's lines only; what uic
    does not build from it, Qt reads from the forms' table."""
    tree = ET.parse(path)
    for string in tree.getroot().iter("string"):
        if string.text and TAG.search(string.text):
            string.text = Text(string.text).for_front_end("qt")
    return ET.tostring(tree.getroot(), encoding="unicode", xml_declaration=True)


def emit_qt_font(forms):
    """The windows' font for the application, and the face that draws it."""
    family, points, face = forms[0].font_family, forms[0].points, forms[0].font_face
    return ("// Made by forms/compile_forms from the Designer forms; do not edit.\n"
            "#pragma once\n\nnamespace form_font {\n"
            f"inline constexpr const char *family = {narrow(family)};\n"
            f"inline constexpr int points = {points};\n"
            f"inline constexpr const char *face = {narrow(face)}; // draws the family where it is missing\n"
            "} // namespace form_font\n")
