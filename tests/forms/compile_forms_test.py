#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The forms' compiler refuses what no front end can carry, naming the form, the
widget and the property; the game's own forms compile. The reader is imported
from the compiler's package; its command line is run as the build runs it.

    compile_forms_test.py COMPILER FORM.ui [FORM.ui ...]
"""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from form_compiler import designer, reader

COMPILER = FORMS = None

# A small form with one control of each kind that can go wrong, and a menu.
FIXTURE = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Tsmall</class>
 <widget class="QMainWindow" name="small">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
  <property name="windowTitle"><string>Мала</string></property>
  <widget class="QWidget" name="client">
   <widget class="QLineEdit" name="field">
    <property name="geometry"><rect><x>8</x><y>8</y><width>80</width><height>21</height></rect></property>
    <property name="readOnly"><bool>true</bool></property>
    <!--field-->
   </widget>
   <widget class="QComboBox" name="choice">
    <property name="geometry"><rect><x>8</x><y>40</y><width>80</width><height>22</height></rect></property>
    <property name="currentIndex"><number>-1</number></property>
    <property name="itemHeight" stdset="0"><number>16</number></property>
    <property name="itemIndent" stdset="0"><number>2</number></property>
    <item><property name="text"><string>Одне</string></property></item>
   </widget>
   <widget class="QPushButton" name="show">
    <property name="geometry"><rect><x>8</x><y>70</y><width>80</width><height>25</height></rect></property>
    <property name="text"><string>Показати</string></property>
    <property name="showsPane" stdset="0"><string>pane</string></property>
   </widget>
   <widget class="QFrame" name="groove">
    <property name="geometry"><rect><x>100</x><y>8</y><width>80</width><height>80</height></rect></property>
    <property name="frameShape"><enum>QFrame::Box</enum></property>
    <property name="frameShadow"><enum>QFrame::Sunken</enum></property>
    <widget class="QPlainTextEdit" name="pane">
     <property name="geometry"><rect><x>4</x><y>4</y><width>70</width><height>70</height></rect></property>
     <property name="plainText"><string>Текст</string></property>
     <property name="lineWrapMode"><enum>QPlainTextEdit::WidgetWidth</enum></property>
     <property name="verticalScrollBarPolicy"><enum>Qt::ScrollBarAlwaysOn</enum></property>
    </widget>
   </widget>
  </widget>
  <widget class="QMenuBar" name="bar">
   <widget class="QMenu" name="file">
    <property name="title"><string>Файл</string></property>
    <addaction name="quit"/>
    <!--menu-->
   </widget>
   <addaction name="file"/>
  </widget>
  <action name="quit">
   <property name="text"><string>Вихід</string></property>
   <property name="shortcut"><string>Ctrl+X</string></property>
   <property name="shortcutContext"><enum>Qt::ApplicationShortcut</enum></property>
  </action>
 </widget>
 <tabstops><tabstop>field</tabstop><tabstop>choice</tabstop><tabstop>pane</tabstop></tabstops>
</ui>
"""

# Each row: what is broken, the text replaced in the fixture, its replacement,
# and what the error must say after the form's name.
BROKEN = [
    ("a disabled edit box", "<!--field-->", '<property name="enabled"><bool>false</bool></property>',
     "field, property enabled"),
    ("a hidden edit box", "<!--field-->", '<property name="visible"><bool>false</bool></property>',
     "field, property visible"),
    ("a selector with a choice made", "<number>-1</number>", "<number>0</number>", "choice, property currentIndex"),
    ("a panel of another shape", "QFrame::Box", "QFrame::Panel", "groove, property frameShape"),
    ("a pane that does not wrap", "QPlainTextEdit::WidgetWidth", "QPlainTextEdit::NoWrap",
     "pane, property lineWrapMode"),
    ("a scroll bar as needed", "Qt::ScrollBarAlwaysOn", "Qt::ScrollBarAsNeeded",
     "pane, property verticalScrollBarPolicy"),
    ("a menu separator", "<!--menu-->", '<addaction name="separator"/>', "file: a separator"),
    ("a menu in a menu", "<!--menu-->", '<widget class="QMenu" name="deeper"/>', "deeper: a menu inside a menu"),
    ("a control without a place", '<property name="geometry"><rect><x>8</x><y>8</y>'
     '<width>80</width><height>21</height></rect></property>', "", "field, property geometry"),
    ("a shortcut with Shift", "Ctrl+X", "Ctrl+Shift+X", "quit, property shortcut"),
    ("a shortcut with Alt", "Ctrl+X", "Alt+X", "quit, property shortcut"),
    ("a key no front end knows", "Ctrl+X", "Ctrl+Home", "quit, property shortcut"),
    ("a function key below F1", "Ctrl+X", "Ctrl+F0", "quit, property shortcut"),
    ("a function key past F12", "Ctrl+X", "Ctrl+F13", "quit, property shortcut"),
    ("a property no front end carries after an assumed one", "<number>-1</number></property>",
     '<number>-1</number></property><property name="editable"><bool>true</bool></property>',
     "choice, property editable"),
    ("a selector without its items' height", '<property name="itemHeight" stdset="0"><number>16</number></property>',
     "", "choice, property itemHeight"),
    ("an item indent of no pixels", "<number>2</number>", "<number>0</number>", "choice, property itemIndent"),
    ("a button showing what is no pane", "<string>pane</string></property>\n   </widget>",
     "<string>field</string></property>\n   </widget>", "show, property showsPane"),
    ("a widget no front end draws", 'class="QLineEdit"', 'class="QSlider"', "field: is a QSlider"),
    ("a tab stop that is no control", "<tabstop>pane</tabstop>", "<tabstop>nothing</tabstop>",
     "nothing: is a tab stop but not a control"),
    ("an inactive colour not the active one", "<!--field-->",
     '<property name="palette"><palette>' + "".join(
         f'<{group}><colorrole role="Base"><brush brushstyle="SolidPattern"><color alpha="255"><red>{red}</red>'
         f'<green>2</green><blue>3</blue></color></brush></colorrole></{group}>'
         for group, red in (("active", 1), ("inactive", 9))) + "</palette></property>",
     "field, property palette: inactive Base differs from active"),
    ("a window that stays on top", "<property name=\"windowTitle\">",
     '<property name="windowFlags"><set>Qt::WindowStaysOnTopHint</set></property><property name="windowTitle">',
     "small, property windowFlags"),
]


def compile_forms(*forms, output=None):
    args = [sys.executable, str(COMPILER)]
    if output:
        args += ["--win32", str(output)]
    return subprocess.run(args + [str(f) for f in forms], capture_output=True, text=True)


class CompileForms(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="zovryn-forms-"))

    def write(self, text):
        path = self.folder / "small.ui"
        path.write_text(text, encoding="utf-8")
        return path

    def test_the_fixture_and_the_games_forms_compile(self):
        table = self.folder / "table.cpp"
        for forms in ([self.write(FIXTURE)], FORMS):
            done = compile_forms(*forms, output=table)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("const Form", table.read_text(encoding="utf-8"))

    def test_each_front_ends_table_keeps_its_own_marked_lines_and_the_unmarked_ones(self):
        tables = {"win32": self.folder / "table.cpp", "web": self.folder / "table.js", "qt": self.folder / "qt"}
        done = subprocess.run([sys.executable, str(COMPILER), "--win32", str(tables["win32"]),
                               "--web", str(tables["web"]), "--qt", str(tables["qt"]), *map(str, FORMS)],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = [line.strip() for form in FORMS for line in form.read_text(encoding="utf-8").splitlines()]
        for front_end, table in tables.items():
            if table.is_dir():  # the forms for uic, their lines as they are
                text = "\n".join(table.joinpath(f.name).read_text(encoding="utf-8") for f in FORMS)
            else:
                text = table.read_text(encoding="utf-8")
            # The tables write a pane's lines as escapes inside one string, the forms as lines.
            kept = set(re.split(r'\\r\\n|\\n|"|\n|>|<', text))
            with self.subTest(front_end):
                self.assertIn("Python — звуки гри, таблиці вікон і перевірки", kept)
                for line in lines:
                    if line.startswith("[") and "] " in line:
                        tag, shown = line[1:].split("] ", 1)
                        self.assertEqual(shown in kept, tag == front_end, line)
                self.assertNotIn("[web] ", text)
                self.assertNotIn("[win32] ", text)
                self.assertNotIn("[qt] ", text)

    def test_a_broken_form_is_refused_with_the_form_widget_and_property_named(self):
        for what, old, new, says in BROKEN:
            with self.subTest(what):
                self.assertIn(old, FIXTURE)
                with self.assertRaises(designer.FormError) as refused:
                    reader.read_form(self.write(FIXTURE.replace(old, new, 1)))
                self.assertIn(f"small.ui: {says}", str(refused.exception))

    def test_every_key_a_front_end_knows_is_taken_to_the_ends_of_its_range(self):
        for key in ("F1", "F12", "A", "Z"):
            with self.subTest(key):
                form = reader.read_form(self.write(FIXTURE.replace("Ctrl+X", f"Ctrl+{key}", 1)))
                self.assertIn(key, repr(form))

    def test_the_command_line_says_what_the_reader_refused(self):
        what, old, new, says = BROKEN[0]
        done = compile_forms(self.write(FIXTURE.replace(old, new, 1)))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn(f"compile_forms: small.ui: {says}", done.stderr)
        self.assertNotIn("Traceback", done.stderr)


if __name__ == "__main__":
    COMPILER, FORMS = Path(sys.argv[1]), [Path(p) for p in sys.argv[2:]]
    unittest.main(argv=[sys.argv[0]], verbosity=2)
