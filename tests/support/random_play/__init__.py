# SPDX-License-Identifier: MIT
"""A random player's model and dice, shared by the browser's, the Windows and
the Qt player: the duel from its rules (reference_duel.Game, never the engine) and the
two windows as a desktop user expects them to behave; seeded actions chosen
from what the model knows is on the screen; and the loop that plays them
through a driver and compares, after each, what the front end shows.

A driver has `start()`, returning the first state, and `do(action)`, returning
the state after it. A state is a dict: `fields` (name: text), `udar` and
`zahist` (the chosen index, -1 for none), `about` (shown), `front` (the window
in front), `focus` (the focused control's name, "" for none), `panes` (the
shown ones, in form order), `list` (the selector whose list is open, or None),
`cues` (cue names the program asked to play since the last state), `default`
(the buttons drawn with the default border), `lit` (the open list's lit item),
`scrolled` (the fields that do not show their text's beginning) and whatever
geometry the driver can read (`geometry`); `menu` where the front end has a
menu model of its own; `about_at` where it reads the About box's place. What
a front end's driver cannot read or play, its model says in UNREAD and
UNPLAYED, and each run's report lists.

A map of the states the model tells apart (Map) lists the transitions it can
reach; now and then the loop takes the shortest way to one not yet played
instead of a random action, so that a long run plays them all.

The rooms: description (the windows as the forms describe them), model (what
a player expects, with hooks for each front end), web_model, windows_model and
qt_model (each front end's ways), geometry, dice (and the cue clock), map, and
loop (the run and its reports)."""

from .description import FIELDS, MENU, PANES, configure
from .dice import CueClock, Dice, cue_durations
from .geometry import window_targets
from .loop import Mismatch, action_line, play, replay_command, verdict
from .qt_model import QtModel
from .web_model import WebModel
from .windows_model import WindowsModel

__all__ = ["FIELDS", "MENU", "PANES", "configure", "CueClock", "Dice", "cue_durations", "window_targets",
           "Mismatch", "action_line", "play", "replay_command", "verdict",
           "QtModel", "WebModel", "WindowsModel"]
