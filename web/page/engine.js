// SPDX-License-Identifier: MIT
// The seam to the engine: the one room that calls into the WebAssembly module.
// It loads the module the page's head began compiling, fetches the sounds the
// engine names, and hands the engine the page's view of the battle window.
(function () {
    "use strict";
    let engine = null;

    // The battle window as the engine sees it: its controls read and written
    // by name, and the cues it asks for by name.
    const view = {
        selectorText: (name) => zovryn.controls[name].selectorText(),
        fieldText: (name) => zovryn.controls[name].value,
        setFieldText: (name, text) => {
            zovryn.controls[name].value = text;
            zovryn.touch.fit(zovryn.controls[name]);
        },
        play: (name) => zovryn.audio.play(name),
        announce: (text) => zovryn.announcer.announce(text),
    };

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
            const files = Array.from({length: engine._zovryn_cue_count()},
                (_, i) => [text(engine._zovryn_cue_name(i)), text(engine._zovryn_cue_file(i))]);
            const loads = await Promise.allSettled(files.map(([, file]) => {
                const path = file.replace(/\\/g, "/");
                return zovryn.early.sounds.get(path) || zovryn.early.decode(path);
            }));
            const failed = loads.findIndex((l) => l.status === "rejected");
            if (failed >= 0)
                throw Object.assign(new Error(call(engine._zovryn_sound_failure, files[failed][1], folder,
                    String(loads[failed].reason))), {worded: true});
            return Object.fromEntries(files.map(([name], i) => [name, loads[i].value]));
        },

        // One run of the duel over the page's controls: the engine's commands,
        // by the handler names the forms give them, each answering with the
        // text of the error it raised or "".
        newGame() {
            engine.view = view;
            const game = engine._zovryn_game_new();
            const names = Array.from({length: engine._zovryn_command_count()},
                (_, i) => text(engine._zovryn_command_name(i)));
            return Object.fromEntries(names.map((name) => [name, () => call(
                (pointer) => engine._zovryn_command(game, pointer), name)]));
        },

        version() { return text(engine._zovryn_version()); },

        // The rules every front end shares, as the engine words them.
        errorSentence: (text) => call(engine._zovryn_error_sentence, text),
    };

    // The engine's answers are UTF-8 in its memory, good until its next call.
    function text(pointer) { return engine.UTF8ToString(pointer); }

    // A call with strings, each copied into the engine's memory for the call.
    function call(fn, ...strings) {
        const pointers = strings.map((s) => {
            const size = engine.lengthBytesUTF8(s) + 1;
            const pointer = engine._malloc(size);
            engine.stringToUTF8(s, pointer, size);
            return pointer;
        });
        try {
            return text(fn(...pointers));
        } finally {
            pointers.forEach((pointer) => engine._free(pointer));
        }
    }
})();
