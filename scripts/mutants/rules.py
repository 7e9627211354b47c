# SPDX-License-Identifier: MIT
"""Line-by-line regular-expression mutants of C++ and Python sources, of the
kinds universalmutator makes: an operator swapped, a condition negated, a
constant changed, a statement deleted. Used where universalmutator itself is
not installed; a mutant that does not build is set aside by the runner.

Each mutant is a dict: file, start and end (line and column from 0, on one
line), replacement, rule."""

import re

CXX_SWAPS = [
    ("==", "!="), ("!=", "=="), ("<=", "<"), (">=", ">"), ("&&", "||"), ("||", "&&"),
    ("+=", "-="), ("-=", "+="), ("++", "--"), ("--", "++"),
    ("true", "false"), ("false", "true"), ("break;", "continue;"), ("continue;", "break;"),
]
PY_SWAPS = [
    ("==", "!="), ("!=", "=="), ("<=", "<"), (">=", ">"), (" and ", " or "), (" or ", " and "),
    ("+=", "-="), ("-=", "+="), ("True", "False"), ("False", "True"), (" is not ", " is "),
    (" not in ", " in "), ("break", "continue"), ("continue", "break"),
]
# A lone operator: not part of a longer one, nor of ->, <<, >> or a template's brackets' pairs.
LONE = {
    "<": r"(?<![<\-=])<(?![<=])", ">": r"(?<![>\-=])>(?![>=])",
    "+": r"(?<![+])\+(?![+=])", "-": r"(?<![\-])-(?![\->=])",
    "*": r"(?<![/*])\*(?![/=*])", "/": r"(?<![/*])/(?![/=*])",
}
LONE_TO = {"<": "<=", ">": ">=", "+": "-", "-": "+", "*": "/", "/": "*"}
WORD_SWAPS = {"true", "false", "True", "False", "break", "continue"}
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")


def _masked(line, python):
    """The line with string and character literals blanked and its comment cut:
    a mutant inside a message or a comment is not one of the program's."""
    out, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(quote if c == quote else " ")
            quote = None if c == quote else quote
        elif c in "\"'":
            quote = c
            out.append(c)
        elif (python and c == "#") or (not python and line.startswith("//", i)):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def _boundary(text, at, word):
    if word[0].isalpha() and at > 0 and (text[at - 1].isalnum() or text[at - 1] == "_"):
        return False
    end = at + len(word)
    return not (word[-1].isalpha() and end < len(text) and (text[end].isalnum() or text[end] == "_"))


def line_mutants(text, python):
    """(start column, end column, replacement, rule) for one line's mutants."""
    stripped = text.strip()
    if not stripped or (not python and (stripped.startswith("#") or stripped.startswith("//")
                                        or stripped.startswith("*") or stripped.startswith("/*"))):
        return []
    if python and (stripped.startswith("#") or stripped.startswith(("import ", "from ", "@"))
                   or stripped.startswith(('"""', "'''"))):
        return []
    code = _masked(text, python)
    found = []
    for old, new in (PY_SWAPS if python else CXX_SWAPS):
        for match in re.finditer(re.escape(old), code):
            if old.strip() in WORD_SWAPS and not _boundary(code, match.start(), old):
                continue
            found.append((match.start(), match.end(), new, f"{old.strip()} -> {new.strip()}"))
    for op, pattern in LONE.items():
        if python and op in "<>" and "->" in code:
            continue
        for match in re.finditer(pattern, code):
            found.append((match.start(), match.end(), LONE_TO[op], f"{op} -> {LONE_TO[op]}"))
    for match in NUMBER.finditer(code):
        value = int(match.group(1))
        for new in ({0: ["1"], 1: ["0", "2"]}.get(value) or ["0", str(value + 1)]):
            found.append((match.start(), match.end(), new, "constant"))
    condition = re.match(r"^(\s*(?:if|while)\s*)(\(.*\))(\s*\{?\s*)$", code) if not python else \
        re.match(r"^(\s*(?:if|elif|while)\s+)(.*?)(:\s*)$", code)
    if condition:
        start, end = condition.start(2), condition.end(2)
        inner = text[start:end]
        found.append((start, end, f"(!{inner})" if not python else f"not ({inner})", "negate condition"))
    deletable = code.rstrip().endswith(";") if not python else True
    if deletable and not re.match(r"^\s*(return\b|case\b|default\b|public|private|protected|else\b|"
                                  r"def |class |try:|except|finally:|elif |if |while |for |with )", code):
        indent = len(text) - len(text.lstrip())
        body = text.rstrip("\n")
        found.append((indent, len(body), "pass" if python else ";", "delete statement"))
    return found


def mutants_of(path, name):
    python = name.endswith(".py")
    lines = path.read_text(encoding="utf-8").split("\n")
    result, in_comment = [], False
    for number, text in enumerate(lines):
        if python:
            # A docstring's lines are text, not code.
            quotes = text.count('"""') + text.count("'''")
            if in_comment or quotes:
                in_comment = in_comment != (quotes % 2 == 1)
                continue
        else:
            # Block comments are skipped whole.
            if in_comment:
                in_comment = "*/" not in text
                continue
            if text.strip().startswith("/*") and "*/" not in text:
                in_comment = True
                continue
        for start, end, new, rule in line_mutants(text, python):
            result.append({"file": name, "start": [number, start], "end": [number, end],
                           "replacement": new, "rule": rule, "tool": "rules"})
    return result
