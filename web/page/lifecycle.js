// SPDX-License-Identifier: MIT
// The game's one lifecycle: starting, running, ended. Input reaches the game
// only through listeners added here, which all go when the game ends, so no
// room checks for the end itself; what must stop then says so with atEnd.
(function () {
    "use strict";
    const listeners = [];
    const endings = [];
    let state = "starting";

    zovryn.lifecycle = {
        get running() { return state === "running"; },
        get ended() { return state === "ended"; },

        // Listens while the game runs.
        listen(target, type, handler, options) {
            if (state === "ended")
                return;
            target.addEventListener(type, handler, options);
            listeners.push([target, type, handler, options]);
        },

        // What to do, once, when the game ends.
        atEnd(then) {
            endings.push(then);
        },

        run() {
            if (state === "starting")
                state = "running";
        },

        // The game is over, or never started: input stops, sounds stop.
        end() {
            if (state === "ended")
                return;
            state = "ended";
            for (const [target, type, handler, options] of listeners.splice(0))
                target.removeEventListener(type, handler, options);
            for (const then of endings.splice(0))
                then();
        },
    };
})();
