// SPDX-License-Identifier: MIT
// The seam to the engine: the one room that calls into the WebAssembly module.
// It loads the module the page's head began compiling, fetches the sounds the
// engine names, and hands the engine the page's view of the battle window.
(function () {
    "use strict";
    let engine = null;

    zovryn.engine = {
        get loaded() { return engine !== null; },

        // The module, from the compilation the page's head began.
        load() {
            return new Promise((resolve, reject) => {
                zovryn.early.engine.catch(reject);
                createZovryn({
                    instantiateWasm(imports, receive) {
                        zovryn.early.engine.then((module) => WebAssembly.instantiate(module, imports))
                            .then((instance) => receive(instance), reject);
                        return {};
                    },
                }).then((module) => { engine = module; resolve(); }, reject);
            });
        },

        // The cues' decoded sounds by cue name, from what the head began
        // decoding; the first that failed, in the cues' order, is the one told.
        async loadCues() {
            const folder = new URL(".", location.href).href;
            const files = Object.entries(engine.cueFiles());
            const loads = await Promise.allSettled(files.map(([, file]) => {
                const path = file.replace(/\\/g, "/");
                return zovryn.early.sounds.get(path) || zovryn.early.decode(path);
            }));
            const failed = loads.findIndex((l) => l.status === "rejected");
            if (failed >= 0)
                throw Object.assign(new Error(engine.soundFailure(files[failed][1], folder, loads[failed].reason)),
                    {worded: true});
            return Object.fromEntries(files.map(([name], i) => [name, loads[i].value]));
        },

        // One run of the duel over the page's controls: the engine reads and
        // writes them by name and asks for cues by name.
        newGame(view) { return new engine.Game(view); },

        version() { return engine.version(); },

        // The rules every front end shares, as the engine words them.
        errorSentence(text) { return engine.errorSentence(text); },
        programTitle(path) { return engine.programTitle(path, (text) => text.toLowerCase()); },
        startupFailure(what) { return engine.startupFailure(what); },
    };
})();
