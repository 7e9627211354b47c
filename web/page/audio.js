// SPDX-License-Identifier: MIT
// The cues through Web Audio, on the output opened at start-up. A cue still
// sounding goes on; one that has played out starts again.
(function () {
    "use strict";
    const cues = {}; // by cue name: its buffer, its source while it sounds
    let output = null;

    // Firefox's tab can lock up for good on its first latency query while its
    // output renders, so there the rendered time stands in for the heard.
    const asksLatency = !/\bFirefox\//.test(navigator.userAgent);

    // Where the listener is on the output's timeline: what has been rendered
    // is heard an output's latency later, and a loaded machine's is long.
    function heardTime() {
        const stamp = asksLatency && output.getOutputTimestamp ? output.getOutputTimestamp() : null;
        return stamp && stamp.contextTime > 0 ? Math.min(stamp.contextTime, output.currentTime) : output.currentTime;
    }

    zovryn.audio = {
        // Opened at start-up, so that its stream runs by the first press: one
        // opened at the press drops out in its first moments.
        open() {
            output = new AudioContext();
            zovryn.lifecycle.atEnd(() => this.stop());
        },

        keep(buffers) {
            for (const [name, buffer] of Object.entries(buffers))
                cues[name] = {buffer, source: null, endsAt: 0};
        },

        // Browsers start the output only at the user's own input.
        resume() {
            if (output && output.state === "suspended")
                output.resume();
        },

        play(name) {
            const cue = cues[name];
            if (!cue) // the engine names only the cues it gave the files of
                return;
            if (cue.source && heardTime() < cue.endsAt)
                return;
            const source = output.createBufferSource();
            source.buffer = cue.buffer;
            source.connect(output.destination);
            const at = output.currentTime;
            source.start(at);
            cue.source = source;
            cue.endsAt = at + cue.buffer.duration;
        },

        stop() {
            for (const cue of Object.values(cues)) {
                if (cue.source)
                    cue.source.stop();
                cue.source = null;
            }
            if (output && output.state !== "closed")
                output.close();
        },
    };
})();
