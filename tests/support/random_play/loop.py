# SPDX-License-Identifier: MIT
"""The loop that plays seeded actions through a driver and compares, after
each, what the front end shows with what the model expects; and its reports."""

import contextlib
import copy
import os
import sys

from .description import FIELDS, SHORTCUT
from .map import Map, action_kind, aim, layout_known, situation, transition, transition_name
from .model import act


class Mismatch(AssertionError):
    pass


def exit_key():
    """The shortcut that ends the game: the exit command's."""
    return next(key for key, handler in SHORTCUT.items() if handler == "N2Click")


def replay_command(words, env=("PYTHONPATH",)):
    """How to run this player again as it was started, up to an action: its
    interpreter, script and environment, `words` after the script, then
    `--until N`."""
    prefix = [f"{name}={os.environ[name]}" for name in env if os.environ.get(name)]
    return lambda n: " ".join(prefix + [sys.executable, sys.argv[0], *map(str, words), "--until", str(n)])


def action_line(action):
    """An action as a driver of a program reads it, a line: "key NAME" or
    "click X Y" in whole pixels of the screen."""
    if action["kind"] == "key":
        return f"key {action['key']}"
    if action["kind"] == "hover":
        return "hover %d %d" % tuple(round(v) for v in action["at"])
    if action["kind"] == "close":
        return "close"
    return "click %d %d" % tuple(round(v) for v in action["at"])


def describe(action):
    if action["kind"] == "key":
        return action["key"]
    if action["kind"] in ("rotate", "close", "leave"):
        return action["kind"]
    if action["kind"] == "resize":
        return "resize to %dx%d" % tuple(action["size"])
    target = action["target"]
    name = target[1] if not isinstance(target[1], tuple) else "%s[%s]" % target[1]
    text = f"{action['kind']} {target[0]} {name} at {action['at'][0]:g},{action['at'][1]:g}"
    if action["kind"] in ("drag", "swipe"):
        text += " by %d,%d" % tuple(action["by"])
    return text


def compare(expected, shown, tolerance=1.5):
    """The first difference, in words, or None."""
    if "fields" not in shown:
        return f"the program shows {shown.get('ended') and 'that it ended' or shown}, not its windows"
    for name, text in expected["fields"].items():
        if shown["fields"].get(name) != text:
            return f"{name} shows {shown['fields'].get(name)!r}, not {text!r}"
    for key, value in expected.items():
        if key == "fields":
            continue
        seen = shown.get(key)
        if key == "starts":
            scrolled = [name for name in value if name in shown.get("scrolled", [])]
            if scrolled:
                return f"{', '.join(scrolled)} written anew but not showing the text's beginning"
            continue
        if key == "default" and seen is not None:
            seen = sorted(seen)
        if key == "about_at" and value is not None and seen is not None:
            if abs(seen[0] - value[0]) > tolerance or abs(seen[1] - value[1]) > tolerance:
                return f"the About box is at {seen[0]:g},{seen[1]:g}, not {value[0]:g},{value[1]:g}"
            continue
        if seen != value:
            return f"{key} is {seen!r}, not {value!r}"
    return None


def settled(expected, shown):
    """Whether the state needs no more waiting: it agrees with the model, or
    differs in more than the window in front and the focus, which are all a
    window manager's late answer can change."""
    if compare(expected, shown) is None:
        return True
    return compare(expected, {**shown, "front": expected["front"], "focus": expected["focus"]}) is not None


def unplayed_kinds(missing, reached):
    """The kinds of action of the transitions missing that no transition played has."""
    return sorted({k for _, k, _ in missing} - {k for _, k, _ in reached})


def unreached_report(missing, reached):
    kinds = unplayed_kinds(missing, reached)
    lines = [f"random player: {len(missing)} transitions the model can reach were not played "
             f"({len(reached)} were)" + (":" if missing else "")]
    lines += ["  " + transition_name(t) for t in missing]
    if kinds:
        lines.append("random player: kinds of action never played: " + ", ".join(kinds))
    return "\n".join(lines)


def unplayable_report(model):
    lines = [f"  not read here: {key}: {why}" for key, why in model.UNREAD.items()]
    lines += [f"  not played here: {kind}: {why}" for kind, why in model.UNPLAYED.items()]
    return "random player: what this front end's driver cannot do:\n" + "\n".join(lines) if lines else \
        "random player: this front end's driver reads every state and plays every action"


def coverage_report(counts):
    """How often each kind of action was played in each situation, a line a situation."""
    lines = []
    for where in sorted({w for w, _ in counts}):
        kinds = sorted(((n, k) for (w, k), n in counts.items() if w == where), reverse=True)
        lines.append(f"  {where}: " + ", ".join(f"{k} {n}" for n, k in kinds))
    return "\n".join(lines)


# A run this long plays every kind of action the model can reach at least once.
EVERY_KIND = 1000
# How often the dice draw three actions and the one whose transition has been
# played least is played: rare transitions of a state come sooner.
STEER = 0.3
# How often the run starts aiming at a transition it has not played, and then
# how often each action is the next step on the shortest way there; the
# others are drawn at random, again where they would lead farther away. It
# aims until it plays a new transition, or for AIM_FOR actions at most: one
# behind a restart or a whole duel deep comes too, and the run stays random.
GUIDE = 0.05
KEEP_AIMING = 0.9
AIM_FOR = 400
# A step on the way that neither comes nearer nor changes the duel is a stall:
# the map, which tells fewer states apart than the model, promised more than
# the step gave. After this many in a row the run stops aiming.
STALLS = 20


def steered(model, dice, reached, ways=None):
    """An action drawn for the model and the model after it; while the run
    aims, one that leads farther from where it aims is drawn again, twice at most."""
    for _ in range(3):
        best = None
        for _ in range(3 if dice.random.random() < STEER else 1):
            action = dice.action(model)
            trial = copy.deepcopy(model)
            act(trial, action)
            times = reached.get(transition(model, action, trial), 0)
            if best is None or times < best[0]:
                best = (times, action, trial)
        if not (ways and ways.aiming) or ways.distance(best[2]) <= ways.distance(model):
            break
    return best[1], best[2]


def guided(model, dice, ways):
    """The first step toward a transition not yet played, aimed anew at where
    its target is now, and the model after it; None when there is none to take."""
    if ways.aiming:
        ways.aimed += 1
        if ways.aimed > AIM_FOR:
            ways.aiming = False
    elif dice.random.random() < GUIDE:
        ways.aiming, ways.aimed, ways.stalls = True, 0, 0
    if not ways.aiming or dice.random.random() >= KEEP_AIMING:
        return None
    targets = None
    for _ in range(3):
        # A way whose target is out of reach now is gone around, and the
        # ways are ranked again without it.
        unreached = []
        for way in ways.ways_on(model):
            action = dict(way)
            if "at" in action:
                if action["kind"] == "swipe":
                    continue
                targets = targets if targets is not None else {t: (r, c) for t, r, c in dice.targets(model)}
                action["at"] = dice.point(*targets[action["target"]]) if action["target"] in targets else None
                if not action["at"]:
                    unreached.append(aim(way))
                    continue
                if action["kind"] == "drag":
                    # The way's drag was drawn where the box was then: it goes
                    # as far as there is room for from where the box is now.
                    action["by"] = model.drag_room(action["at"], action["by"])
                    if action["by"] == (0, 0):
                        unreached.append(aim(way))
                        continue
            elif action["kind"] == "key" and action["key"] not in model.keys_now(dice.keys):
                continue
            if unreached:
                break
            trial = copy.deepcopy(model)
            act(trial, action)
            nearer = ways.distance(trial) < ways.distance(model) or trial.duel.f != model.duel.f
            ways.stalls = 0 if nearer else ways.stalls + 1
            if ways.stalls > STALLS:
                ways.aiming = False
            return action, trial
        if not unreached:
            break
        ways.block(model, unreached)
    ways.aiming = False
    return None


def play(driver, model, dice, actions, seed, replay, clock=None, until=None, out=print, long_run=None):
    """Plays `actions` actions, or the first `until` of them; raises Mismatch
    naming the first difference and the command that replays the run up to it. `clock`
    (a CueClock) checks the cues the front end started against those the model
    asked for. A run of `long_run` actions or more fails when it
    leaves a transition the model can reach unplayed."""
    out(f"random player: seed {seed}, {actions} actions")
    shown = driver.start()
    model.learn(shown.get("geometry", {}))
    wrong = compare(model.expected(), shown)
    if wrong:
        raise Mismatch(f"seed {seed}, at the start: {wrong}\n  expected {model.expected()}\n  shown    {shown}")
    first = copy.deepcopy(model)
    # The map of what the model can reach is drawn once the run has seen most
    # of the layout, and again whenever it sees more.
    ways, known = None, None
    history = []
    counts = {}  # (situation, kind of action): times played
    reached = {}  # (situation, kind of action, situation after): times played
    restarts = 0
    restarting = hasattr(driver, "restart")
    for step in range(min(actions, until or actions)):
        # The run's last action is the exit's shortcut, with Escape first where a dropped
        # list would keep the shortcut from working. One that ends the game
        # earlier ("Вихід", the close box) is played now and then where the
        # driver can start the program again, so that duels still get decided,
        # and drawn again where it cannot.
        if step == actions // 10:
            ways, known = Map(first, dice, played=reached), layout_known(model)
        for _ in range(50):
            aimed = guided(model, dice, ways) if ways and step < actions - 1 else None
            if aimed:
                action, trial = aimed
                break
            if step < actions - 1:
                action, trial = steered(model, dice, reached, ways)
            else:
                action = {"kind": "key", "key": exit_key()}
                trial = copy.deepcopy(model)
                act(trial, action)
            if step == actions - 1 and not trial.ended:
                action = {"kind": "key", "key": "Escape"}
                actions += 1
                trial = copy.deepcopy(model)
                act(trial, action)
            # A new game mostly once the duel is decided, so that duels get
            # there, and not at once, so that a decided duel is played with too.
            # From the About box it is rarer anyway, and played as often as
            # there, so that the shortcut meets each window in every state.
            keep = 0.5 if model.duel.decided() or model.front != "index" else 0.85
            if trial.new_games > model.new_games and dice.random.random() < keep:
                continue
            if not trial.ended or step == actions - 1 or (restarting and dice.random.random() < 0.1):
                break
        trial.changed = [n for n in FIELDS if trial.duel.f[n] != model.duel.f[n]]
        where = (situation(model), action_kind(action))
        counts[where] = counts.get(where, 0) + 1
        played = transition(model, action, trial)
        reached[played] = reached.get(played, 0) + 1
        if ways:
            ways.play(played)
            # What is out of reach may come in reach when things move or the program starts again.
            if action["kind"] in ("drag", "resize", "rotate") or trial.ended:
                ways.unblock()
        model = trial
        history.append(f"{step}: {describe(action)}")
        del history[:-8]
        try:
            shown = driver.do(action)
        except Mismatch as failure:  # the driver could not do it, or the front end did not answer
            shown = {"driver": str(failure)}
            wrong = str(failure)
        else:
            if hasattr(driver, "settle") and not model.ended:
                shown = driver.settle(shown, lambda s: settled(model.expected(), s))
            model.learn(shown.get("geometry", {}))
            wrong = None
            if ways and layout_known(model) > known:
                # What the run has seen of the layout lets it reach more: the
                # map is drawn again, with what it has played so far.
                known = layout_known(model)
                ways = Map(first, dice, played=reached)
        if wrong:
            pass
        elif model.ended:
            wrong = driver.check_ended(shown)
        elif "ended" in shown:
            wrong = f"the game ended: {shown['ended']}"
        else:
            wrong = compare(model.expected(), shown)
        if not wrong and clock:
            wrong = clock.check(model, shown)
        model.cues = []
        if not wrong and model.ended and step < actions - 1:
            # The program again, from its start; the model goes on from its own.
            try:
                shown = driver.restart()
            except Mismatch as failure:
                wrong = f"the program did not start again: {failure}"
            else:
                model = model.restarted()
                model.learn(shown.get("geometry", {}))
                if clock:
                    clock.restart()
                restarts += 1
                wrong = compare(model.expected(), shown)
        if (step + 1) % 10000 == 0 and step + 1 < actions:
            out(f"random player: {step + 1} actions so far, no mismatch")
        if wrong:
            raise Mismatch(f"seed {seed}, action {step}: {describe(action)}\n  {wrong}\n"
                           f"  expected {model.expected()}\n  shown    {shown}\n"
                           f"  last actions: {'; '.join(history)}\n"
                           f"  replay up to it: {replay(step + 1)}")
    out(f"random player: {step + 1} actions, {restarts} restarts, no mismatch; played, by situation:\n"
        + coverage_report(counts))
    if not ways or layout_known(model) > known:
        ways = Map(first, dice)
    missing = sorted(ways.transitions - set(reached))
    out(unreached_report(missing, reached))
    out(unplayable_report(model))
    unplayed = unplayed_kinds(missing, reached)
    if unplayed and step + 1 >= EVERY_KIND:
        raise Mismatch(f"seed {seed}: a run of {step + 1} actions never played " + ", ".join(unplayed))
    if long_run is not None and step + 1 >= long_run:
        if missing:
            raise Mismatch(f"seed {seed}: a long run of {step + 1} actions left {len(missing)} reachable "
                           f"transitions unplayed: " + "; ".join(transition_name(t) for t in missing))


def verdict(run):
    """A player's exit status: `run(stack)` opens what it plays with on an
    ExitStack, which closes it last first whatever happens, and plays; 0 when
    the run plays through, 1 with its mismatch printed."""
    with contextlib.ExitStack() as stack:
        try:
            run(stack)
        except Mismatch as mismatch:
            print(f"MISMATCH: {mismatch}")
            return 1
    return 0
