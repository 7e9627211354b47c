#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the unittest classes of a test module that hold tests, one a line,
so that CTest runs each as a test of its own and a class added to a module is
run without being listed anywhere else.

    test_classes.py MODULE [ENGINE]

With ENGINE, only the classes for that browser engine: a class that names the
engines it runs in (`engines = ("chromium",)`) is left out of the others. The
module is read, not imported, so that configuring needs none of its imports.
"""

import ast
import sys
from pathlib import Path


def engines_of(node):
    for statement in node.body:
        if (isinstance(statement, ast.Assign) and len(statement.targets) == 1
                and getattr(statement.targets[0], "id", None) == "engines"):
            return ast.literal_eval(statement.value)
    return None


def imported_classes(tree, folder):
    """The classes the module imports by name from modules in its folder."""
    found = {}
    for statement in tree.body:
        if isinstance(statement, ast.ImportFrom) and statement.level == 0 and folder is not None:
            beside = Path(folder) / (statement.module.replace(".", "/") + ".py")
            if beside.is_file():
                other = {n.name: n for n in ast.parse(beside.read_text(encoding="utf-8")).body
                         if isinstance(n, ast.ClassDef)}
                found.update({a.asname or a.name: other[a.name] for a in statement.names if a.name in other})
    return found


def test_classes(source, engine=None, folder=None):
    tree = ast.parse(source)
    own = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    classes = {**imported_classes(tree, folder), **own}

    def is_case(node, seen=()):
        for base in node.bases:
            name = ast.unparse(base)
            if name in ("unittest.TestCase", "TestCase"):
                return True
            if name in classes and name not in seen and is_case(classes[name], (*seen, name)):
                return True
        return False

    found = []
    for name, node in own.items():
        tests = [f for f in node.body if isinstance(f, ast.FunctionDef) and f.name.startswith("test")]
        engines = engines_of(node)
        if tests and is_case(node) and (engine is None or engines is None or engine in engines):
            found.append(name)
    return found


def main():
    path, engine = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
    with open(path, encoding="utf-8") as file:
        print("\n".join(test_classes(file.read(), engine, Path(path).parent)))


if __name__ == "__main__":
    main()
