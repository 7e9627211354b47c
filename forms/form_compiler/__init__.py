# SPDX-License-Identifier: MIT
"""The forms' compiler as modules: the description (description.py) with its
controls' properties each declared once (properties.py), the reader of the
Designer forms and its checks (reader.py), and one emitter a front end
(win32.py, web.py, qt.py). forms/compile_forms is its command line."""
