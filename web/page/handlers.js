// SPDX-License-Identifier: MIT
// The handlers the forms name, bound by those names: the engine's commands,
// a pane button's pane, and the page's own in HANDLERS. The site's build
// checks HANDLERS against the forms and the engine (web/check_rooms.js), so a
// missing or extra one fails it.
(function () {
    "use strict";
    const {aboutBox, forms} = zovryn;
    let game = null; // the engine's commands, once started

    // What is the page's own: leaving the game and its windows.
    const HANDLERS = {
        index: {
            N2Click: () => exit(),
            N4Click: () => aboutBox.show(),
        },
        AboutBox: {
            OKButtonClick: () => aboutBox.hide(),
        },
    };
    const bound = Object.assign({}, ...Object.values(HANDLERS));
    // A pane button shows the pane its form names.
    const paneOf = Object.fromEntries(Object.values(forms).flatMap((f) => f.controls)
        .filter((c) => c.shows_pane && c.on_click).map((c) => [c.on_click, c.shows_pane]));

    // The game ends as far as a page can: sounds stop, the windows go, and the
    // browser closes the window where it allows a page to.
    function exit() {
        zovryn.closePopups();
        zovryn.lifecycle.end();
        zovryn.about.hidden = true;
        window.close();
        if (window.closed)
            return;
        zovryn.battle.remove();
        zovryn.about.remove();
        showEnded(...zovryn.words.ended);
    }

    // What the page shows once the game is over or never started: a new run
    // is a new load of the page.
    function showEnded(words, button) {
        const {element} = zovryn.dom;
        const notice = element("div", "ended");
        notice.id = "ended";
        notice.setAttribute("role", "status");
        notice.append(element("p", null, words));
        const again = element("button", "push", button);
        again.type = "button";
        again.addEventListener("click", () => location.reload());
        notice.append(again);
        document.body.append(notice);
        again.focus();
    }

    zovryn.handlers = {
        start(duel) { game = duel; },

        // An error the engine raised is shown in the error box, and the game goes on.
        run(name) {
            const own = (table) => table && Object.hasOwn(table, name) ? table[name] : null;
            const body = own(paneOf) ? () => aboutBox.showPane(paneOf[name]) : own(bound) || own(game);
            if (!body)
                throw new Error(`no handler ${name}`);
            if (!zovryn.lifecycle.running)
                return;
            const error = body();
            if (error)
                zovryn.messageBox.showError(error);
        },

        // Start-up failed: the message, then the notice, and no window.
        failed(text) {
            zovryn.lifecycle.end();
            zovryn.messageBox.showError(text, () => showEnded(...zovryn.words.notStarted));
        },
    };
})();
