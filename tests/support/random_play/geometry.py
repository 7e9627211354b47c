# SPDX-License-Identifier: MIT
"""Points, rectangles and the targets a window's controls make of them."""

from .description import WINDOW_OF


def inside(rect, point):
    x, y, w, h = rect
    return x <= point[0] < x + w and y <= point[1] < y + h


def target_window(target):
    """The window a target is in, or None for a list's item or a menu's."""
    kind, name = target
    if kind == "static":
        return name[0]
    if kind == "control":
        return WINDOW_OF.get(name)
    return "AboutBox" if kind in ("caption", "close") else None


def window_targets(win, shown, over, aim=lambda control, rect: rect):
    """A window's targets from its controls as shown, [(control, rectangle)] in
    form order: each under the ones after it (a frame under what it holds)
    and under the rectangles `over` it; `aim` narrows where a control is aimed at."""
    found = []
    for n, (c, rect) in enumerate(shown):
        covered = over + [r for _, r in shown[n + 1:]]
        target = ("control", c["name"]) if c["name"] in WINDOW_OF else ("static", (win, c["name"]))
        found.append((target, aim(c, rect), covered))
    return found
