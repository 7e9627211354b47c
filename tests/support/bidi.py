# SPDX-License-Identifier: MIT
"""Firefox spoken to over WebDriver BiDi, which it serves itself (Debian has
no geckodriver): a websocket at /session, one round trip a command. Values go
both ways in BiDi's own serialisation, turned here into Python's."""

import json
import math
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import websocket

FIREFOX = "/usr/bin/firefox-esr"


class ProtocolError(RuntimeError):
    pass


def local(value):
    """A Python value as BiDi's LocalValue."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[k, local(v)] for k, v in value.items()]}
    raise TypeError(f"no BiDi value for {value!r}")


NUMBERS = {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf, "-Infinity": -math.inf}


def remote(value):
    """A BiDi RemoteValue as Python's: an element or a function by its type's name."""
    kind = value["type"]
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return NUMBERS.get(value["value"], value["value"]) if isinstance(value["value"], str) else value["value"]
    if kind in ("string", "boolean"):
        return value["value"]
    if kind in ("array", "set"):
        return [remote(v) for v in value.get("value", [])]
    if kind in ("object", "map"):
        return {k if isinstance(k, str) else remote(k): remote(v) for k, v in value.get("value", [])}
    return f"<{kind}>"


class Firefox:
    """Firefox in a window of its own (kiosk: the page is the window), on
    `env`'s display, with a new profile; `prefs` go into it before it starts."""

    def __init__(self, env, prefs=None):
        self.profile = Path(tempfile.mkdtemp(prefix="zovryn-firefox-"))
        lines = [f'user_pref("{k}", {json.dumps(v)});' for k, v in (prefs or {}).items()]
        (self.profile / "user.js").write_text("\n".join(lines) + "\n")
        self.process = subprocess.Popen(
            [FIREFOX, "--kiosk", "--no-remote", "--remote-debugging-port=0", "--profile", str(self.profile),
             "about:blank"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = None
        for line in self.process.stderr:
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if found:
                address = found.group(1)
                break
        if not address:
            self.process.wait()
            raise ProtocolError(f"Firefox stopped with {self.process.returncode} before it listened")
        # The rest of what it says is drained, so that it never blocks on a full pipe.
        self._drain = subprocess.Popen(["cat"], stdin=self.process.stderr, stdout=subprocess.DEVNULL)
        # Firefox refuses a connection that names an origin.
        self.socket = websocket.create_connection(address + "/session", suppress_origin=True, timeout=120)
        self._id = 0
        self.events = []
        self.call("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})
        self.call("session.subscribe", events=["browsingContext.contextCreated", "browsingContext.contextDestroyed",
                                               "log.entryAdded"])
        self.context = self.tops()[0]

    def call(self, method, **params):
        self._id += 1
        self.socket.send(json.dumps({"id": self._id, "method": method, "params": params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self._id:
                if answer.get("type") == "error":
                    raise ProtocolError(f"{method}: {answer.get('error')}: {answer.get('message')}")
                return answer.get("result", {})
            self.events.append(answer)

    def tops(self):
        """The top-level browsing contexts (tabs and windows), oldest first."""
        return [c["context"] for c in self.call("browsingContext.getTree", maxDepth=0)["contexts"]]

    def run(self, script, *args, sandbox=None, activate=False):
        """A script's body (`arguments` as WebDriver's execute script has them),
        awaited if it gives a promise; with `activate`, as if the user had just
        acted."""
        target = {"context": self.context}
        if sandbox:
            target["sandbox"] = sandbox
        answer = self.call("script.callFunction", functionDeclaration=f"function () {{\n{script}\n}}",
                           arguments=[local(a) for a in args], awaitPromise=True, target=target,
                           resultOwnership="none", userActivation=activate,
                           serializationOptions={"maxObjectDepth": 20, "maxDomDepth": 0})
        if answer.get("type") == "exception":
            details = answer["exceptionDetails"]
            raise ProtocolError(details.get("text") or json.dumps(details.get("exception")))
        return remote(answer["result"])

    def script_errors(self):
        return [e["params"]["text"] for e in self.events if e.get("method") == "log.entryAdded"
                and e["params"].get("level") == "error" and e["params"].get("type") == "javascript"]

    def close(self):
        try:
            self.call("browser.close")
        except (ProtocolError, OSError, websocket.WebSocketException):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._drain.wait()
        self.process.stderr.close()
        try:
            self.socket.close()
        except OSError:
            pass
        shutil.rmtree(self.profile, ignore_errors=True)
