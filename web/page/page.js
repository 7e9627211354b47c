// SPDX-License-Identifier: MIT
// The browser's front end, joined from its rooms in this order by the site's
// build (web/assemble_site.py), after the engine's loader and the forms'
// table. It builds the battle window and the About box from the table,
// forwards input to the engine (WebAssembly) and plays the cues the engine
// asks for through Web Audio. No rule of the duel is here.
//
// Each room adds its part to `zovryn`; what the rooms share lives there, so a
// reader finds who sets what by its name.
"use strict";
const zovryn = {
    forms: zovrynForms, // the forms' table
    texts: zovrynEngineTexts, // what the page says without its engine, as the engine words it
    words: zovrynPageTexts, // what the page says of its own (web/page_texts.json)
    early: zovrynEarly, // what the page's head started: the engine's compilation, the sounds' decoding
    controls: {}, // every control of both forms, by name
    battle: null, // the battle window's element
    about: null, // the About box's frame
    // A key's name as the DOM's KeyboardEvent.key gives it; where the browser
    // cannot name it (WebKitGTK's driver gives Shift+Tab as "Unidentified"),
    // the key it is on the keyboard.
    keyName: (event) => (event.key === "Unidentified" && event.code === "Tab" ? "Tab" : event.key),
};
