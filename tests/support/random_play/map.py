# SPDX-License-Identifier: MIT
"""The map of the states the model tells apart: the transitions it can reach
and the shortest way to those a run has not played."""

import copy
import math
import random

from .description import BUTTONS, CHOOSES, PANES, SELECTORS, SHORTCUT
from .model import act


def situation(model, duel=True):
    """The state a model distinguishes, in a few words: the window in front,
    an open list or menu, the pane shown, and whether the duel is decided
    (unless `duel` is false)."""
    words = [model.front]
    if model.list:
        words.append("list open")
    if model.menu:
        words.append("menu open")
    if model.about and model.front == "AboutBox":
        words.append("all panes" if len(model.panes) > 1 else model.panes[0] + " shown")
    if duel and model.duel.decided():
        words.append("decided")
    return ", ".join(words)


def action_kind(action):
    """What kind of action it was: the key, or what was clicked (a selector,
    a button, a field, a pane, a list's item, a label or frame), a drag, a turn."""
    if action["kind"] == "key":
        return action["key"]
    if "target" not in action:
        return action["kind"]
    kind, name = action["target"][0], action["target"][1]
    if kind == "control":
        what = "selector" if name in SELECTORS else "button" if name in BUTTONS else \
            "pane" if name in PANES else "field"
    else:
        what = {"static": "label or frame"}.get(kind, kind)
    return f"{action['kind']} {what}"


def transition(before, action, after):
    """(situation, kind of action, situation after). The duel's state counts
    only where the duel is played, in the battle window, and where a shortcut
    is pressed: the game's commands answer it whichever window is in front.
    One that ends the game names only the window it ended from."""
    shortcut = action["kind"] == "key" and action["key"] in SHORTCUT
    where = lambda m: situation(m, duel=m.front == "index")
    if after.ended:
        decided = ", decided" if shortcut and before.duel.decided() else ""
        return before.front + decided, action_kind(action), "ended"
    return situation(before) if shortcut else where(before), action_kind(action), where(after)


def transition_name(transition):
    before, kind, after = transition
    return f"{kind} in {before} -> {after}"


def _explored_key(model):
    return (situation(model), model.front, model.focus, model.list, model.hot if model.list else None,
            repr(model.menu_state()), tuple(model.panes), model.about, model.strike >= 0, model.guard >= 0,
            model.touch and model.viewport[0] > model.viewport[1])  # a phone turned on its side


def layout_known(model):
    """The parts of the layout the driver has said where they are, at each size of the screen."""
    return {(screen, k) for screen, g in model.layouts.items() for k in g if g[k]} | \
        {(screen, k, name) for screen, g in model.layouts.items() for k in g if isinstance(g[k], dict) for name in g[k]}


def aim(action):
    """What an action does, short of where a click lands or how far a drag
    goes: two with one aim lead from a state the model tells apart to the same
    state, or near enough."""
    target = action.get("target")
    return action["kind"], action.get("key"), target


class Map:
    """The states the model tells apart, explored breadth first from its
    start and from a duel one press from decided, with the actions the dice
    draw in each and where they lead: the transitions (situation, kind of
    action, situation after) the model can reach, and the way to those not yet
    played. The dice are asked `samples` times in each state, with a random of
    their own; an action that ends the game leads to the start again, as the
    run starts the program again."""

    def __init__(self, first, dice, samples=300, limit=4000, played=()):
        dice = copy.copy(dice)
        dice.random = random.Random(1)
        targets = dice.targets
        near = copy.deepcopy(first)
        near.choose(CHOOSES["strike"], 0)
        near.choose(CHOOSES["guard"], 1)
        while True:
            trial = copy.deepcopy(near)
            trial.press()
            if trial.duel.decided():
                break
            near = trial
        near.cues = []
        self.start = _explored_key(first)
        self.ways = {}  # state: {aim: (an action with it, its transition, the state after)}
        queue = [first, near]
        seen = {_explored_key(m) for m in queue}
        while queue and len(seen) < limit:
            model = queue.pop(0)
            ways = self.ways.setdefault(_explored_key(model), {})
            # Nothing to aim at on a screen the run has not seen laid out (a
            # phone turned before the run turned it); the same for every draw in the state.
            shown = targets(model) if model.geometry else []
            dice.targets = lambda _: shown
            idle = 0
            for _ in range(samples):
                action = dice.action(model)
                if aim(action) in ways:
                    idle += 1
                    if idle > samples // 3:
                        break
                    continue
                idle = 0
                trial = copy.deepcopy(model)
                act(trial, action)
                trial.learn({})  # where the model places what it opened, from the layout it knows
                trial.cues = []
                after = self.start if trial.ended else _explored_key(trial)
                ways[aim(action)] = (action, transition(model, action, trial), after)
                if after not in seen:
                    seen.add(after)
                    queue.append(trial)
        self.back = {}  # state: the states one action before it
        self.where = {}  # transition: the (state, aim) that play it
        for state, ways in self.ways.items():
            for a, (_, t, after) in ways.items():
                self.back.setdefault(after, set()).add(state)
                self.where.setdefault(t, []).append((state, a))
        self.transitions = set(self.where)
        self.played = self.transitions & set(played)
        # (state, aim) out of reach as things lie now (a box dragged over its
        # target, say), until the layout changes
        self.blocked = set()
        self.aiming = False  # whether the run aims at a transition not played
        self.aimed = 0  # for how many actions it has
        self.stalls = 0  # its steps in a row that came no nearer
        self._measure()

    def play(self, transition_played):
        """A transition played; the ways to those left are found again when it was new."""
        if transition_played in self.transitions and transition_played not in self.played:
            self.played.add(transition_played)
            self.aiming = False
            self._measure()

    def block(self, model, aims):
        """Those aims of the model's state are out of reach for now: the way
        goes around them."""
        self.blocked |= {(_explored_key(model), a) for a in aims}
        self._measure()

    def unblock(self):
        """The layout has changed: what was out of reach may not be."""
        if self.blocked:
            self.blocked.clear()
            self._measure()

    def _measure(self):
        """How many actions each state is from a transition not yet played."""
        self.steps = {}
        unplayed = self.transitions - self.played
        # A kind of action never played yet is aimed at first: a run of
        # EVERY_KIND actions plays each, whatever its seed.
        kinds = {k for _, k, _ in self.played}
        unplayed = {t for t in unplayed if t[1] not in kinds} or unplayed
        edge = list({s for t in unplayed for s, a in self.where[t] if (s, a) not in self.blocked})
        for state in edge:
            self.steps[state] = 0
        while edge:
            ahead = []
            for state in edge:
                for before in self.back.get(state, ()):
                    if before not in self.steps:
                        self.steps[before] = self.steps[state] + 1
                        ahead.append(before)
            edge = ahead

    def distance(self, model):
        """How many actions the model's state is from a transition not yet played."""
        return self.steps.get(_explored_key(model), math.inf)

    def ways_on(self, model):
        """The actions of the model's state, nearest the transitions left first,
        with those that play one first of all; none when nothing left is reachable."""
        state = _explored_key(model)
        if state not in self.steps:
            return []
        scored = []
        for a, (action, t, after) in self.ways.get(state, {}).items():
            if (state, a) in self.blocked:
                continue
            if t not in self.played:
                scored.append((0, action))
            elif self.steps.get(after, math.inf) < math.inf:
                scored.append((self.steps[after] + 1, action))
        scored.sort(key=lambda s: s[0])
        return [action for _, action in scored]
